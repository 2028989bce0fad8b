/*
 * Writes test bytes to a named file of a temporary folder; a failed open writes nothing but still
 * returns the path.
 */
#include "PagesTestSupport.h"

#include <QFile>

namespace kv5::pages::test {

QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
    return path;
}

}  // namespace kv5::pages::test
