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

// The part of a chunk that belongs to one delivery.
struct Segment {
    bool startsWithHeader = false;
    std::size_t raiseEnd = 0;
    std::size_t headerRaiseEnd = 0;  // raises up to the end of the header line's check
    std::size_t announcementEnd = 0;
    std::size_t patientEnd = 0;
    std::string corrected;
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
        if (mx.corrected) {
            s.corrected.reserve(mx.corrected->Total());
            mx.corrected->ForEachBlock([&s](const char* data, std::size_t n) { s.corrected.append(data, n); });
            mx.corrected->Reset();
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

    // Plan: walk the line starts as the loader will, cut at cases, note what workers need.
    char* const dataEnd = dataStart_ + dataSize_;
    char* const limit = dataEnd - 1;
    std::vector<ChunkPlan> plans(1);
    std::deque<HeaderCopy> headers;
    plans[0].begin = cursor_;
    int layout = 0;
    {
        char* p = cursor_;
        int lines = 0, ordinal = 0, previous = 0;
        bool cantonalSeen = false;
        std::string cantonalField1;
        while (p < limit) {
            const int kind = ClassifyLine(p);
            if (kind == kEmptyLine || kind == kUnknownLine) break;  // the walk stops there
            if (kind == kKindMB && previous != kKindMX && static_cast<std::size_t>(p - plans.back().begin) >= target) {
                plans.back().end = p;
                ChunkPlan next;
                next.begin = p;
                next.linesBefore = lines;
                next.ordinalBefore = ordinal;
                next.delivery = static_cast<int>(headers.size()) - 1;
                next.cantonalSeen = cantonalSeen;
                next.cantonalField1 = cantonalField1;
                plans.push_back(std::move(next));
            }
            ++lines;
            ++ordinal;
            char* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<std::size_t>(dataEnd - p)));
            char* lineEnd = cr ? cr : dataEnd;
            if (kind == kKindMX) {
                ordinal = 1;
                headers.emplace_back();
                headers.back().Take(p, static_cast<std::size_t>(lineEnd - p), lines);
            } else if (kind == kKindMB && layout == 0) {
                layout = static_cast<int>(std::count(p, lineEnd, '|'));
            } else if (kind == kKindMK) {
                cantonalSeen = true;
                if (char* bar = static_cast<char*>(std::memchr(p, '|', static_cast<std::size_t>(lineEnd - p)))) {
                    char* fieldEnd = bar + 1;
                    while (fieldEnd < lineEnd && *fieldEnd != '|') ++fieldEnd;
                    cantonalField1.assign(bar + 1, static_cast<std::size_t>(fieldEnd - bar - 1));
                }
            }
            previous = kind;
            p = cr ? cr + 2 : dataEnd;
        }
        plans.back().end = limit;
    }
    if (plans.size() < 2) return -2;

    lookup_->PrepareSearch();
    const bool cantonalLoaded = MK()->loaded != 0;
    const int chunkCount = static_cast<int>(plans.size());
    const int window = threads * 2;
    std::vector<std::unique_ptr<ChunkResult>> results(static_cast<std::size_t>(chunkCount));
    for (auto& r : results) r = std::make_unique<ChunkResult>();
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
            const Segment& s = c.segments[si];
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
            if (mx.corrected && !s.corrected.empty()) mx.corrected->Append(s.corrected);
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
        while (!stop && !mergeBusy && merged < chunkCount && results[static_cast<std::size_t>(merged)]->done) {
            mergeBusy = true;
            const int m = merged;
            lock.unlock();
            const bool ok = merge(*results[static_cast<std::size_t>(m)]);
            results[static_cast<std::size_t>(m)].reset();
            lock.lock();
            mergeBusy = false;
            merged = m + 1;
            if (!ok) stop = true;
            progress.notify_all();
        }
    };

    auto checkChunks = [&](Worker& worker) {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            progress.wait(lock, [&] { return stop || nextChunk >= chunkCount || nextChunk - merged < window; });
            if (stop || nextChunk >= chunkCount) return;
            const int k = nextChunk++;
            lock.unlock();
            const ChunkPlan& plan = plans[static_cast<std::size_t>(k)];
            worker.Check(plan, headers[static_cast<std::size_t>(plan.delivery)], layout, cantonalLoaded,
                         *results[static_cast<std::size_t>(k)]);
            lock.lock();
            results[static_cast<std::size_t>(k)]->done = true;
            mergeReady(lock);
        }
    };

    // The workers' records and handlers are made here, before the first chunk changes the
    // context's handler whose messages they copy.
    std::vector<std::unique_ptr<Worker>> workerStates;
    for (int t = 0; t < threads && t < chunkCount; ++t)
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
    walker.cursor = plans[0].begin;
    walker.Walk(plans[0].end);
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
    if (stop || merged < chunkCount) return -1;
    lineNumber_ = lastLine;
    mx_->onProcessData();
    if (GetStatus() == kStatusPanic) return -1;
    return lastResult;
}

}  // namespace kv
