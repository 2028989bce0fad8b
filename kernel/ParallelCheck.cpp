// The check of one file on several threads.
//
// The file is cut into chunks at the start of a case (an MB line that does not follow the
// header line). The first chunk is checked on the calling thread with the context's own records,
// exactly as one thread checks; every further chunk by a worker with records of its own, whose
// handler keeps its raises and log lines, and whose header keeps what a delivery adds up instead
// of writing it. The chunks are merged in file order: raises are counted, log lines written,
// announcements printed, delivery statistics added, patients counted, corrected lines collected,
// and each delivery ends where its next header line lies. So every output is the one of a single
// thread. A panic in a chunk stops the run at that chunk, after what the chunks before it gave.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "Datasource.h"
#include "Logger.h"
#include "OutputFile.h"
#include "RecordMB.h"
#include "RecordMD.h"
#include "RecordMK.h"
#include "RecordMN.h"
#include "RecordMP.h"
#include "RecordMX.h"

namespace kv {

Threading DefaultThreading() {
    Threading t;
    const unsigned machine = kThreadsAvailable ? std::thread::hardware_concurrency() : 1;
    t.threads = machine > 0 ? static_cast<int>(machine) : 1;
    if (const char* env = std::getenv("KV5_THREADS")) {
        char* end = nullptr;
        const long n = std::strtol(env, &end, 10);
        if (kThreadsAvailable && end != env && *end == '\0' && n >= 1 && n <= 256) t.threads = static_cast<int>(n);
    }
    return t;
}

namespace {

constexpr int kHeaderFields = 9;

// A copy of a delivery's header line, split, for workers that start within the delivery.
// The fields point into the object's own text (a short line lies inside the string object
// itself), so a copy stays where it was made: not copyable, not movable, kept in a deque.
struct HeaderCopy {
    std::string text;
    const char* fields[kHeaderFields] = {"", "", "", "", "", "", "", "", ""};
    int lineNumber = 0;

    HeaderCopy() = default;
    HeaderCopy(const HeaderCopy&) = delete;
    HeaderCopy& operator=(const HeaderCopy&) = delete;

    void Take(const char* line, std::size_t n, int number) {
        text.assign(line, n);
        lineNumber = number;
        char* p = text.data();
        fields[0] = p;
        int separators = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (p[i] != '|') continue;
            p[i] = '\0';
            if (++separators < kHeaderFields) fields[separators] = p + i + 1;
        }
    }
};

// Where a chunk starts and what a worker needs to know of the lines before it.
struct ChunkPlan {
    char* begin = nullptr;
    char* end = nullptr;
    int linesBefore = 0;
    int ordinalBefore = 0;
    int delivery = -1;  // the delivery the chunk starts in
    bool cantonalSeen = false;
    std::string cantonalField1;  // field 1 of the last cantonal line with one
};

// Walks the line starts as the loader will and cuts the file into chunks at cases, one chunk at
// a time, noting what a worker needs of the lines before its chunk. The threads ask it for the
// next chunk while the chunks before are checked, so the walk costs no time of its own.
class Planner {
public:
    Planner(char* begin, char* dataEnd, std::size_t target)
        : p_(begin), dataEnd_(dataEnd), limit_(dataEnd - 1), target_(target) {
        plans_.emplace_back();
        plans_.back().begin = begin;
    }

    // Chunks whose end is known.
    std::size_t Ready() const { return done_ ? plans_.size() : plans_.size() - 1; }
    bool Done() const { return done_; }
    const ChunkPlan& Plan(std::size_t k) const { return plans_[k]; }
    const HeaderCopy& Header(int delivery) const { return headers_[static_cast<std::size_t>(delivery)]; }
    // The separator count of the file's first MB line, 0 before one was seen.
    int Layout() const { return layout_; }

    // Walks on to the next cut (or the end), which makes one more chunk ready.
    void Step() {
        const std::size_t ready = Ready();
        while (!done_ && Ready() == ready) {
            if (p_ >= limit_) {
                Finish();
                break;
            }
            const int kind = ClassifyLine(p_);
            if (kind == kEmptyLine || kind == kUnknownLine) {  // the walk stops there
                Finish();
                break;
            }
            if (kind == kKindMB && previous_ != kKindMX &&
                static_cast<std::size_t>(p_ - plans_.back().begin) >= target_) {
                plans_.back().end = p_;
                ChunkPlan next;
                next.begin = p_;
                next.linesBefore = lines_;
                next.ordinalBefore = ordinal_;
                next.delivery = static_cast<int>(headers_.size()) - 1;
                next.cantonalSeen = cantonalSeen_;
                next.cantonalField1 = cantonalField1_;
                plans_.push_back(std::move(next));
            }
            ++lines_;
            ++ordinal_;
            char* cr = static_cast<char*>(std::memchr(p_, '\r', static_cast<std::size_t>(dataEnd_ - p_)));
            char* lineEnd = cr ? cr : dataEnd_;
            if (kind == kKindMX) {
                ordinal_ = 1;
                headers_.emplace_back();
                headers_.back().Take(p_, static_cast<std::size_t>(lineEnd - p_), lines_);
            } else if (kind == kKindMB && layout_ == 0) {
                layout_ = static_cast<int>(std::count(p_, lineEnd, '|'));
            } else if (kind == kKindMK) {
                cantonalSeen_ = true;
                if (char* bar = static_cast<char*>(std::memchr(p_, '|', static_cast<std::size_t>(lineEnd - p_)))) {
                    char* fieldEnd = bar + 1;
                    while (fieldEnd < lineEnd && *fieldEnd != '|') ++fieldEnd;
                    cantonalField1_.assign(bar + 1, static_cast<std::size_t>(fieldEnd - bar - 1));
                }
            }
            previous_ = kind;
            p_ = cr ? cr + 2 : dataEnd_;
        }
    }

private:
    void Finish() {
        plans_.back().end = limit_;
        done_ = true;
    }

    char* p_;
    char* const dataEnd_;
    char* const limit_;
    const std::size_t target_;
    // Deques: what a thread was given stays where it is while the walk adds more.
    std::deque<ChunkPlan> plans_;
    std::deque<HeaderCopy> headers_;
    int lines_ = 0, ordinal_ = 0, previous_ = 0, layout_ = 0;
    bool cantonalSeen_ = false;
    std::string cantonalField1_;
    bool done_ = false;
};

// The part of a chunk that belongs to one delivery.
struct Segment {
    bool startsWithHeader = false;
    std::size_t raiseEnd = 0;
    std::size_t headerRaiseEnd = 0;  // raises up to the end of the header line's check
    std::size_t announcementEnd = 0;
    std::size_t patientEnd = 0;
    std::unique_ptr<tBuffer> corrected;  // the corrected lines, when there are any
    int correctedLines = 0;
    DeliveryStatistics stats;
    int mbCount = 0, mnCount = 0, mpCount = 0, mdCount = 0, mkCount = 0;
    // Of a header line in the chunk: its fields as checked, its line and check counts.
    std::string headerFields[kHeaderFields];
    int headerLine = 0;
    int errorCount = 0, warningCount = 0, hintCount = 0;
};

struct ChunkResult {
    RaiseCapture capture;
    std::vector<int> lookupHits;
    std::string announcements;
    std::vector<PatientCandidate> patients;
    std::vector<Segment> segments;
    int caseCounts[kCaseRows][kGroupCount] = {};
    bool done = false;
    bool panicked = false;
    std::string panicText;
    int result = 0;
    int lastLine = 0;
    int lastOrdinal = 0;
};

void AddStatistics(DeliveryStatistics& into, const DeliveryStatistics& from) {
    auto add = [](auto* a, const auto* b, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) a[i] += b[i];
    };
    add(into.patCount, from.patCount, 16);
    add(into.patAgeSum, from.patAgeSum, 16);
    add(into.fallCount, from.fallCount, 16);
    add(&into.amb[0][0], &from.amb[0][0], 48);
    add(&into.ts[0][0], &from.ts[0][0], 48);
    add(&into.stat[0][0], &from.stat[0][0], 48);
    add(&into.drgStatus[0][0], &from.drgStatus[0][0], 48);
    add(into.siteCount, from.siteCount, kSiteCount);
    into.drgStatus0Count += from.drgStatus0Count;
    into.drgStatus1Count += from.drgStatus1Count;
    into.mediCount += from.mediCount;
}

// The records and handler of one worker thread, used for chunk after chunk.
class Worker {
public:
    Worker(const Datasource& context, MessageHandler& master, int mkVariant)
        : records_(context.MX()->correctionMode, context.Profile(), mkVariant),
          handler_(master, nullptr),
          lookup_(context.Lookup()),
          mkVariant_(mkVariant) {
        handler_.SetLineContext(records_.mx->SlotRef(1), records_.mb->SlotRef(3), records_.mb->SlotRef(5),
                                records_.mb->SlotRef(23));
        Record* const all[] = {records_.mx.get(), records_.mb.get(), records_.md.get(),
                               records_.mn.get(), records_.mp.get(), records_.mk.get()};
        for (Record* r : all) {
            r->handler = &handler_;
            r->lookup = lookup_;
        }
    }

    void Check(const ChunkPlan& plan, const HeaderCopy& header, int layout, bool cantonalLoaded, ChunkResult& out) {
        RecordMX& mx = *records_.mx;
        RecordMB& mb = *records_.mb;
        RecordMK& mk = *records_.mk;
        out.capture.raises.reserve(1 << 16);
        handler_.CaptureTo(&out.capture);
        handler_.Reset();
        handler_.group = 0;
        mk.announcements = &out.announcements;
        mx.patientCandidates = &out.patients;
        mx.deliveryEnd = [&] { CloseSegment(out); };

        // The state of the records where the chunk begins: within a delivery, after a case.
        mx.PrepareRun();
        mx.ResetStatistics();
        for (int i = 0; i < kHeaderFields; ++i) mx.values[static_cast<std::size_t>(i)] = header.fields[i];
        mx.lineNumber = header.lineNumber;
        mx.ReadHeaderDates();
        mx.loaded = 1;
        mx.mbCount = mx.mnCount = mx.mpCount = mx.mdCount = mx.mkCount = 0;
        mx.correctedLineCount = 0;
        if (layout == 50 || layout == 90) mb.SetLayout(layout);
        mb.loaded = 0;
        mk.loaded = cantonalLoaded || plan.cantonalSeen ? 1 : 0;
        mk.values[1] = plan.cantonalSeen ? plan.cantonalField1.c_str() : "";
        out.segments.emplace_back();

        LookupFile::HitScope hits(*lookup_, out.lookupHits);
        LineWalker walker(records_, &handler_, lookup_, mkVariant_, true);
        walker.afterHeaderLine = [&] { out.segments.back().headerRaiseEnd = out.capture.raises.size(); };
        walker.cursor = plan.begin;
        walker.lineNumber = plan.linesBefore;
        walker.ordinal = plan.ordinalBefore;
        out.result = walker.Walk(plan.end);
        out.lastLine = walker.lineNumber;
        out.lastOrdinal = walker.ordinal;
        if (walker.panicked) {
            out.panicked = true;
            out.panicText = walker.panicText;
        } else if (mb.loaded) {
            mb.onProcessData();  // the next chunk begins with the next case
        }
        CloseSegment(out);
        handler_.CopyCaseCounts(out.caseCounts);
        handler_.CaptureTo(nullptr);
        mk.announcements = nullptr;
        mx.patientCandidates = nullptr;
        mx.deliveryEnd = nullptr;
    }

private:
    // What the delivery gave in this chunk so far; a header line opens the next segment.
    void CloseSegment(ChunkResult& out) {
        RecordMX& mx = *records_.mx;
        Segment& s = out.segments.back();
        s.raiseEnd = out.capture.raises.size();
        s.announcementEnd = out.announcements.size();
        s.patientEnd = out.patients.size();
        s.stats = mx.stats;
        mx.ResetStatistics();
        s.mbCount = mx.mbCount;
        s.mnCount = mx.mnCount;
        s.mpCount = mx.mpCount;
        s.mdCount = mx.mdCount;
        s.mkCount = mx.mkCount;
        if (mx.corrected && mx.corrected->Total() > 0) {
            s.corrected = std::make_unique<tBuffer>(1);
            s.corrected->TakeFrom(*mx.corrected);
        }
        s.correctedLines = mx.correctedLineCount;
        mx.correctedLineCount = 0;
        if (s.startsWithHeader) {
            for (int i = 0; i < kHeaderFields; ++i) s.headerFields[i] = mx.F(i);
            s.headerLine = mx.lineNumber;
            s.errorCount = mx.deliveryErrorCount;
            s.warningCount = mx.deliveryWarningCount;
            s.hintCount = mx.deliveryHintCount;
        }
        // A header line follows (CloseSegment at the chunk's end adds one more, never used).
        out.segments.emplace_back();
        out.segments.back().startsWithHeader = true;
    }

    RecordSet records_;
    MessageHandler handler_;
    LookupFile* lookup_;
    int mkVariant_;
};

}  // namespace

int Datasource::TestAllInParallel() {
    const int threads = threading_.threads;
    const std::size_t minimum = threading_.chunkMinimum > 0 ? threading_.chunkMinimum : 1;
    if (!lookup_ || dataSize_ < 2 * minimum) return -2;
    const std::size_t target =
        std::max(minimum, std::min<std::size_t>(std::size_t{8} << 20, dataSize_ / (static_cast<std::size_t>(threads) * 4)));

    // The first chunk's end; a file of one chunk is checked on one thread.
    Planner planner(cursor_, dataStart_ + dataSize_, target);
    planner.Step();
    if (planner.Ready() < 1 || planner.Done()) return -2;
    const ChunkPlan& firstChunk = planner.Plan(0);

    lookup_->PrepareSearch();
    const bool cantonalLoaded = MK()->loaded != 0;
    const int window = threads * 2;
    // The result of each chunk handed out, until it is merged (deque: entries stay in place).
    std::deque<std::unique_ptr<ChunkResult>> results;
    results.push_back(std::make_unique<ChunkResult>());  // the first chunk's: merged by its own check
    std::mutex mutex;
    std::condition_variable progress;
    int nextChunk = 1;
    int merged = 0;  // chunks merged into the context, in file order
    bool stop = false;
    bool mergeBusy = false;
    int lastResult = 0, lastLine = 0;
    MessageHandler& handler = *active_;
    heldHeader_.assign(kHeaderFields, std::string());

    // Adds one worker's chunk to the context; false when the run stops in it.
    auto merge = [&](ChunkResult& c) -> bool {
        RecordMX& mx = *mx_;
        std::size_t raise = 0, announcement = 0, patient = 0;
        for (std::size_t si = 0; si + 1 < c.segments.size(); ++si) {
            Segment& s = c.segments[si];
            if (s.startsWithHeader) {
                // The delivery before this header line ends; the line opens the next one.
                mx.EndDelivery();
                if (GetStatus() == kStatusPanic) {
                    for (; raise < s.headerRaiseEnd; ++raise) handler.Replay(c.capture.raises[raise]);
                    return false;
                }
                ++mx.mxLinesInRun;
                for (int i = 0; i < kHeaderFields; ++i) {
                    heldHeader_[static_cast<std::size_t>(i)] = s.headerFields[i];
                    mx.SetField(i, heldHeader_[static_cast<std::size_t>(i)].c_str());
                }
                mx.lineNumber = s.headerLine;
                mx.ResetStatistics();
                mx.correctedLineCount = 0;
                mx.mbCount = mx.mnCount = mx.mpCount = mx.mdCount = mx.mkCount = 0;
                mx.deliveryErrorCount = s.errorCount;
                mx.deliveryWarningCount = s.warningCount;
                mx.deliveryHintCount = s.hintCount;
            }
            for (; raise < s.raiseEnd; ++raise) handler.Replay(c.capture.raises[raise]);
            if (s.announcementEnd > announcement) {
                std::fwrite(c.announcements.data() + announcement, 1, s.announcementEnd - announcement, stdout);
                announcement = s.announcementEnd;
            }
            AddStatistics(mx.stats, s.stats);
            for (; patient < s.patientEnd; ++patient) {
                const PatientCandidate& p = c.patients[patient];
                mx.CountPatient(p.id, p.group, p.age);
            }
            mx.mbCount += s.mbCount;
            mx.mnCount += s.mnCount;
            mx.mpCount += s.mpCount;
            mx.mdCount += s.mdCount;
            mx.mkCount += s.mkCount;
            if (mx.corrected && s.corrected) mx.corrected->TakeFrom(*s.corrected);
            mx.correctedLineCount += s.correctedLines;
        }
        handler.AppendLog(c.capture.log);
        handler.AddCaseCounts(c.caseCounts);
        lookup_->AddHits(c.lookupHits);
        if (c.panicked) {
            LogPanic("%s", c.panicText.c_str());
            return false;
        }
        lastResult = c.result;
        lastLine = c.lastLine;
        return true;
    };

    // Merges the chunks that are ready, in order, one thread at a time (lock held on entry).
    auto mergeReady = [&](std::unique_lock<std::mutex>& lock) {
        while (!stop && !mergeBusy && merged < static_cast<int>(results.size()) &&
               results[static_cast<std::size_t>(merged)]->done) {
            mergeBusy = true;
            const int m = merged;
            ChunkResult& chunk = *results[static_cast<std::size_t>(m)];
            lock.unlock();
            const bool ok = merge(chunk);
            lock.lock();
            results[static_cast<std::size_t>(m)].reset();
            mergeBusy = false;
            merged = m + 1;
            if (!ok) stop = true;
            progress.notify_all();
        }
    };

    // The next chunk to check, planned if need be (lock held); null when none is left.
    auto nextPlan = [&](ChunkResult*& result) -> const ChunkPlan* {
        if (static_cast<std::size_t>(nextChunk) >= planner.Ready()) planner.Step();
        if (static_cast<std::size_t>(nextChunk) >= planner.Ready()) return nullptr;
        results.push_back(std::make_unique<ChunkResult>());
        result = results.back().get();
        return &planner.Plan(static_cast<std::size_t>(nextChunk++));
    };

    auto checkChunks = [&](Worker& worker) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            progress.wait(lock, [&] { return stop || nextChunk - merged < window; });
            ChunkResult* result = nullptr;
            const ChunkPlan* plan = stop ? nullptr : nextPlan(result);
            if (!plan) return;
            const HeaderCopy& header = planner.Header(plan->delivery);
            const int layout = planner.Layout();
            lock.unlock();
            worker.Check(*plan, header, layout, cantonalLoaded, *result);
            lock.lock();
            result->done = true;
            mergeReady(lock);
        }
    };

    // The workers' records and handlers are made here, before the first chunk changes the
    // context's handler whose messages they copy.
    std::vector<std::unique_ptr<Worker>> workerStates;
    for (int t = 0; t < threads; ++t)
        workerStates.push_back(std::make_unique<Worker>(*this, handler, mkVariant_));
    // A failure that escapes a worker (memory exhaustion) stops the others and is raised again
    // on this thread once all are joined; the workers are joined on every way out.
    std::exception_ptr failure;
    auto guarded = [&](Worker& worker) {
        try {
            checkChunks(worker);
        } catch (...) {
            std::lock_guard<std::mutex> lock(mutex);
            if (!failure) failure = std::current_exception();
            stop = true;
            progress.notify_all();
        }
    };
    struct Joiner {
        std::vector<std::thread> threads;
        std::function<void()> stopAll;
        ~Joiner() {
            stopAll();
            for (std::thread& t : threads)
                if (t.joinable()) t.join();
        }
    } workers{{}, [&] {
                  std::lock_guard<std::mutex> lock(mutex);
                  stop = true;
                  progress.notify_all();
              }};
    for (std::size_t t = 1; t < workerStates.size(); ++t)
        workers.threads.emplace_back([&guarded, worker = workerStates[t].get()] { guarded(*worker); });

    // The first chunk: the context's own records, exactly as one thread checks.
    LineWalker walker(*records_, active_, lookup_.get(), mkVariant_, false);
    walker.cursor = firstChunk.begin;
    walker.Walk(firstChunk.end);
    const bool firstFailed = walker.Failed();
    if (!firstFailed && mb_->loaded) mb_->onProcessData();
    {
        std::unique_lock<std::mutex> lock(mutex);
        results[0].reset();
        merged = 1;
        if (firstFailed || GetStatus() == kStatusPanic) stop = true;
        progress.notify_all();
        mergeReady(lock);
    }
    guarded(*workerStates[0]);
    for (std::thread& t : workers.threads) t.join();
    if (failure) std::rethrow_exception(failure);
    {
        std::unique_lock<std::mutex> lock(mutex);
        mergeReady(lock);
    }
    if (stop || !planner.Done() || merged < static_cast<int>(planner.Ready())) return -1;
    lineNumber_ = lastLine;
    mx_->onProcessData();
    if (GetStatus() == kStatusPanic) return -1;
    return lastResult;
}

}  // namespace kv
