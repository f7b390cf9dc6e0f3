#include "Model/interchange/StreamScan.h"

#include <QCoreApplication>

StreamScan::StreamScan(StreamChild::Command command, ExportStream::Format format, ScanRules rules, std::string root)
    : command_(std::move(command)), stream_(format, std::move(rules), std::move(root))
{
}

namespace {

// The program's last words: the line that says why, not the banner before it.
QString lastWords(const QString& errors)
{
    QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // ssh's warning of a changed host key is many lines; its first and last say it all.
    if (errors.contains(QLatin1String("REMOTE HOST IDENTIFICATION HAS CHANGED")))
        return QCoreApplication::translate("StreamScan", "the server's host key has changed (ssh says: “%1”); ssh refused to connect").arg(lines.last().trimmed());
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines.isEmpty() ? QString() : lines.last().trimmed();
}

} // namespace

StreamScan::Outcome StreamScan::run()
{
    Outcome outcome;
    QString error;
    std::unique_ptr<StreamChild> child = StreamChild::start(command_, error);
    if (!child) {
        outcome.error = error;
        return outcome;
    }
    {
        std::lock_guard guard(lock_);
        child_ = child.get();
        if (cancelled_)
            child->stop();
    }
    ExportStream::Outcome read = stream_.read(child->output());
    // Whatever the stream's end, the program has no more to say: a fault or a cancel ends it.
    if (!read.imported)
        child->stop();
    {
        std::lock_guard guard(lock_);
        child_ = nullptr;
    }
    outcome.exitStatus = child->wait();
    outcome.announced = std::move(read.announced);
    outcome.cancelled = read.cancelled;
    if (read.imported) {
        outcome.imported = std::move(read.imported);
        return outcome;
    }
    const QString words = lastWords(child->errorText());
    outcome.error = read.error;
    if (!words.isEmpty() && !read.cancelled)
        outcome.error = outcome.announced ? QCoreApplication::translate("StreamScan", "%1 (the server said: “%2”)").arg(read.error, words) : words;
    return outcome;
}

void StreamScan::cancel()
{
    std::lock_guard guard(lock_);
    cancelled_ = true;
    stream_.cancel();
    if (child_)
        child_->stop();
}
