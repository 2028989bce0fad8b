/*
 * Prepares and judges a data file for the desktop program. PreCheckFile reads the file's head,
 * trims surplus blank lines at its end and hands the head to JudgeHead, and the failure pages
 * report a rejected file or an engine error. LoadDataLines splits the file into lines numbered as
 * the engine numbers them. RecheckRecord uses these lines with the layout from MBLayout to check
 * one record again: it writes the small file from RecordCheckFile, runs korvan5 on it and reads
 * the log through ReadRecordLog.
 */
#include "kv5_binfile.h"

#include <QFile>
#include <QProcess>

#include "kv5_global.h"

TPreCheck JudgeHead(const QByteArray& head) {
    TPreCheck r;
    const QByteArray first = head.left(10);
    // Fewer than 10 bytes is a format error, but the line ends are still judged below.
    if (head.size() < 10) {
        r.error = "bad format";
    } else {
        const qsizetype mx = first.indexOf("MX|");
        const bool kx = first.indexOf("KX|") >= 0;
        if (mx < 0 && !kx) r.error = "no MX found";
        else if (mx > 0 && !first.startsWith("KX|")) r.error = " MX found but unsupported charset";
    }
    r.lineEnds = "unknown";
    // The first line end decides: CR then LF is DOS, LF alone Unix, CR alone Mac; a CR as the
    // head's last byte counts as Mac.
    for (qsizetype i = 0; i < head.size(); ++i) {
        if (head[i] == '\n') {
            r.lineEnds = "unix (LF)";
            break;
        }
        if (head[i] == '\r') {
            r.lineEnds = i + 1 < head.size() && head[i + 1] == '\n' ? "dos (CR/LF)" : "mac (CR)";
            break;
        }
    }
    return r;
}

TPreCheck PreCheckFile(const QString& dataPath) {
    QFile f(dataPath);
    if (!f.open(QIODevice::ReadOnly)) {
        TPreCheck r;
        r.error = "could not open file";
        r.lineEnds = "unknown";
        return r;
    }
    const QByteArray head = f.read(2048);
    // Blank lines at the end: shortened until a single CR LF ends the file. A file that needs no
    // shortening is only read, so a read-only delivery can be checked too.
    qint64 size = f.size();
    auto endsBlank = [&f](qint64 n) { return n >= 4 && f.seek(n - 4) && f.read(4) == "\r\n\r\n"; };
    if (endsBlank(size)) {
        while (endsBlank(size)) size -= 2;
        f.close();
        // If the read-write open fails, the file keeps its length and the head is judged all the
        // same.
        if (f.open(QIODevice::ReadWrite)) f.resize(size);
    }
    f.close();
    return JudgeHead(head);
}

QStringList FormatFailurePage(const QString& dataPath, const TPreCheck& check) {
    QStringList page = {
        "<p>" + dataPath.toHtmlEscaped() + " </p>",
        "<h1>PANIC!</h1>",
        "<h1>file format: " + check.lineEnds + " </h1>",
        "<h1>record: " + (check.error.isEmpty() ? QString(" MX found!") : check.error) + "</h1>",
        "<h1></h1>",
    };
    if (kv5::French())
        page << "<h1>Ce fichier n'a pas le format OFS</h1>"
             << "<h1>ASCII DOS (CR/LF) est indispensable</h1>"
             << "<h1>Traitement terminé!</h1>";
    else
        page << "<h1>Dies ist keine gültige BFS-Datei</h1>"
             << "<h1>ASCII DOS (CR/LF) wird erwartet</h1>"
             << "<h1>Verarbeitung abgebrochen!</h1>";
    return page;
}

QStringList EngineFailurePage(const QString& dataPath, const QString& engineText) {
    return {"<p>" + dataPath.toHtmlEscaped() + "</p>", "<h1>PANIC!</h1>",
            "<h1>" + engineText.toHtmlEscaped() + "</h1>",
            kv5::French() ? "<h1>Traitement terminé!</h1>" : "<h1>Verarbeitung abgebrochen!</h1>"};
}

QList<QByteArray> LoadDataLines(const QString& dataPath, bool* ok) {
    QList<QByteArray> lines;
    const QByteArray bytes = kv5::ReadBytes(dataPath, ok);
    qsizetype start = 0;
    // A leading "KX|" line is skipped, so list index n-1 holds line n; a "KX|" line with no LF
    // leaves no lines.
    if (bytes.startsWith("KX|")) {
        const qsizetype lf = bytes.indexOf('\n');
        start = lf < 0 ? bytes.size() : lf + 1;
    }
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        qsizetype stop = end;
        // Only a CR just before the LF is dropped, so CR LF and LF both end a line; a last line
        // without LF is kept, and a final LF adds no empty line.
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        lines.append(bytes.mid(start, stop - start));
        start = end + 1;
    }
    return lines;
}

int MBLayout(const QList<QByteArray>& lines) {
    return lines.size() > 1 && lines[1].count('|') == 90 ? 90 : 50;
}

QStringList SplitRecord(const QByteArray& line) {
    QStringList fields = kv5::FromCp1252(line).split('|');
    // "MB|x|" and "MB|x" both give the fields MB and x.
    if (line.endsWith('|')) fields.removeLast();
    return fields;
}

QByteArray RecordCheckFile(const QList<QByteArray>& lines, int n, int layout) {
    QByteArray out;
    auto add = [&out](const QByteArray& line) { out += line + "\r\n"; };
    if (n < 1 || n > lines.size()) return out;
    const QByteArray& record = lines[n - 1];
    if (record.startsWith("MX")) {
        add(record);
        if (n < lines.size()) add(lines[n]);
        return out;
    }
    if (record.startsWith("MB") && n >= 2 && lines[n - 2].startsWith("MX")) {
        add(lines[n - 2]);
        add(record);
        return out;
    }
    add(lines[0]);
    // The first case of a delivery is the layout line: a dummy takes its place.
    QByteArray dummy = "MB||||FFFFFFFFFFFFFFFF";
    while (dummy.count('|') < layout) dummy += '|';
    add(dummy);
    add(record);
    for (int i = n; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        // The lines after the record go along until the next MB or MX line or a line shorter than
        // four bytes.
        if (line.size() < 4 || line.startsWith("MB") || line.startsWith("MX")) break;
        add(line);
    }
    return out;
}

QList<TRecMessage> ReadRecordLog(const QString& rloPath, bool headerRecord) {
    QList<TRecMessage> out;
    bool ok = false;
    const QStringList lines = kv5::ReadLines(rloPath, &ok);
    for (const QString& line : lines) {
        const QStringList f = line.split('|');
        // Field 0 is the line number, 1 the message number, 2 the type and 9 the text.
        if (f.size() < 10) continue;
        const QString type = f[2];
        if (type == "C" || type == "S") continue;
        const int lineNo = f[0].toInt();
        if (!headerRecord && lineNo == 1) continue;
        out.append({type, f[1], f[9], lineNo});
    }
    return out;
}

QList<TRecMessage> RecheckRecord(const QList<QByteArray>& lines, int n, int layout,
                                 const QString& dataPath, const QString& mkOption, char language,
                                 int timeoutMs) {
    const QString rec = kv5::WithExtension(dataPath, ".rec");
    const QString rlo = kv5::WithExtension(dataPath, ".rlo");
    // Removing both files first keeps a log left by an earlier run from being read as this run's.
    QFile::remove(rec);
    QFile::remove(rlo);
    if (!kv5::WriteBytes(rec, RecordCheckFile(lines, n, layout))) return {};
    QStringList args;
    if (!mkOption.isEmpty()) args << mkOption;
    // Any language other than 'd' gives "-fr".
    args << (language == 'd' ? "-de" : "-fr") << "-log=" + rlo << rec;
    QProcess korvan;
    korvan.setWorkingDirectory(kv5::ProgramFolder());
    korvan.setProgram(kv5::ProgramFile("korvan5"));
    korvan.setArguments(args);
    korvan.setStandardOutputFile(QProcess::nullDevice());
    korvan.setStandardErrorFile(QProcess::nullDevice());
    korvan.start();
    // On timeout the process is killed and given one more second; the log is read anyway and may
    // be partial or missing.
    if (!korvan.waitForFinished(timeoutMs)) {
        korvan.kill();
        korvan.waitForFinished(1000);
    }
    const bool header = n >= 1 && n <= lines.size() && lines[n - 1].startsWith("MX");
    return ReadRecordLog(rlo, header);
}
