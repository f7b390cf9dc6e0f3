/*
 * Turns a descriptor's bytes, plain, gzip or zstd, into plain bytes handed out a buffer at a time.
 * The first read looks at the leading bytes to pick the kind, and those bytes stay in raw_ to be
 * consumed like the rest. After that raw_ is refilled only once rawAt_ has reached rawEnd_. A
 * fault is kept in readError_ or problem_, so every later read fails as well.
 */
#include "Model/interchange/ExportSource.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

namespace ExportReader {

Source::~Source()
{
    if (kind_ == Kind::gzip)
        ::inflateEnd(&gzip_);
    if (zstd_)
        ::ZSTD_freeDStream(zstd_);
}

std::size_t Source::read(char* into, std::size_t size, bool& failed)
{
    if (kind_ == Kind::unknown)
        sniff();
    // Tested before decoding too: sniff may just have failed, and a fault from an earlier call
    // must not be followed by more bytes.
    failed = !problem_.isEmpty() || readError_;
    if (failed)
        return 0;
    const std::size_t n = kind_ == Kind::plain ? plain(into, size) : unpacked(into, size);
    failed = !problem_.isEmpty() || readError_;
    return failed ? 0 : n;
}

bool Source::fillRaw()
{
    for (;;) {
        // Appends after the bytes already held, as sniff needs when a pipe gives fewer than four
        // at a time. The other callers set both positions to 0 first, which leaves the whole
        // buffer free.
        const ssize_t n = ::read(fd_, raw_ + rawEnd_, sizeof raw_ - rawEnd_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            readError_ = errno;
        if (n <= 0)
            return false;
        rawEnd_ += std::size_t(n);
        return true;
    }
}

void Source::sniff()
{
    while (rawEnd_ < 4 && fillRaw()) {
    }
    const auto starts = [this](std::initializer_list<unsigned char> magic) {
        // Compared as unsigned: 0x8b in a signed char is negative and would never match. The
        // length test comes first, so a file of one byte is simply plain.
        return rawEnd_ >= magic.size() && std::equal(magic.begin(), magic.end(), reinterpret_cast<unsigned char*>(raw_));
    };
    kind_ = Kind::plain;
    if (starts({0x1f, 0x8b})) {
        kind_ = Kind::gzip;
        if (::inflateInit2(&gzip_, 15 + 16) != Z_OK)   // a gzip header, not a bare zlib stream
            problem_ = QCoreApplication::translate("ExportSource", "cannot unpack it: out of memory");
    } else if (starts({0x28, 0xb5, 0x2f, 0xfd})) {
        kind_ = Kind::zstd;
        zstd_ = ::ZSTD_createDStream();
        if (!zstd_)
            problem_ = QCoreApplication::translate("ExportSource", "cannot unpack it: out of memory");
    }
}

std::size_t Source::plain(char* into, std::size_t size)
{
    if (rawAt_ == rawEnd_) {
        rawAt_ = rawEnd_ = 0;
        if (!fillRaw())
            return 0;
    }
    // A count below `size` is not the end; only 0 is.
    const std::size_t n = std::min(size, rawEnd_ - rawAt_);
    std::memcpy(into, raw_ + rawAt_, n);
    rawAt_ += n;
    return n;
}

std::size_t Source::unpacked(char* into, std::size_t size)
{
    for (;;) {
        if (rawAt_ == rawEnd_ && !outputFull_) {
            rawAt_ = rawEnd_ = 0;
            if (!fillRaw()) {
                // A read error has its own report in readError_, and an end right after a complete
                // gzip member is the normal one, so neither gets a text here.
                if (!readError_ && !ended_)
                    problem_ = QCoreApplication::translate("ExportSource", "the compressed data ends early");
                return 0;
            }
        }
        const bool hadInput = rawAt_ < rawEnd_;
        const std::size_t n = kind_ == Kind::gzip ? inflateInto(into, size) : zstdInto(into, size);
        if (!problem_.isEmpty())
            return 0;
        outputFull_ = n == size;
        if (n > 0)
            return n;
        if (!hadInput)
            outputFull_ = false;
    }
}

std::size_t Source::inflateInto(char* into, std::size_t size)
{
    // The reset waits for further bytes, so a file that stops after a complete member leaves
    // ended_ set.
    if (ended_ && rawAt_ < rawEnd_) {   // gzip files may be several members one after another
        ::inflateReset(&gzip_);
        ended_ = false;
    }
    gzip_.next_in = reinterpret_cast<Bytef*>(raw_ + rawAt_);
    gzip_.avail_in = uInt(rawEnd_ - rawAt_);
    gzip_.next_out = reinterpret_cast<Bytef*>(into);
    gzip_.avail_out = uInt(size);
    // Z_BUF_ERROR only means that no progress was possible, as when the decoder is asked again
    // without new input, so it is not taken as damage.
    const int r = ::inflate(&gzip_, Z_NO_FLUSH);
    // avail_in is what zlib left unread: with rawEnd_ at 1000 and 200 left, rawAt_ becomes 800.
    rawAt_ = rawEnd_ - gzip_.avail_in;
    if (r == Z_STREAM_END)
        ended_ = true;
    else if (r != Z_OK && r != Z_BUF_ERROR)
        problem_ = QCoreApplication::translate("ExportSource", "its gzip data is damaged (%1)").arg(gzip_.msg ? QString::fromLatin1(gzip_.msg) : QCoreApplication::translate("ExportSource", "unknown fault"));
    return size - gzip_.avail_out;
}

std::size_t Source::zstdInto(char* into, std::size_t size)
{
    ZSTD_inBuffer in{raw_ + rawAt_, rawEnd_ - rawAt_, 0};
    ZSTD_outBuffer out{into, size, 0};
    const std::size_t r = ::ZSTD_decompressStream(zstd_, &out, &in);
    rawAt_ += in.pos;
    if (::ZSTD_isError(r))
        problem_ = QCoreApplication::translate("ExportSource", "its zstd data is damaged (%1)").arg(QString::fromLatin1(::ZSTD_getErrorName(r)));
    else
        ended_ = r == 0;   // a frame is complete, nothing held back
    return out.pos;
}

} // namespace ExportReader
