#pragma once
// An export's bytes as the reader takes them: unpacked on the way when the file is gzip or
// zstd, and handed to RapidJSON through a fixed buffer that refuses a token grown too long.

#include "Model/interchange/ExportReader.h"

#include <QString>

#include <zlib.h>
#include <zstd.h>

#include <cstddef>
#include <cstdint>

namespace ExportReader {

// The export's bytes as they come, unpacked on the way when the file is gzip or zstd (as
// ncdu writes with -c); which one is told by the first bytes, so a pipe works as well.
class Source {
public:
    explicit Source(int fd) : fd_(fd) {}
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Up to `size` bytes into `into`; 0 at the end or when reading or unpacking failed (`failed`).
    std::size_t read(char* into, std::size_t size, bool& failed);
    int readError() const { return readError_; }
    // What is wrong with the compressed data, if anything.
    const QString& problem() const { return problem_; }

private:
    enum class Kind : std::uint8_t { unknown, plain, gzip, zstd };

    // Reads more raw bytes once the last are used; false at the end or on an error.
    bool fillRaw();
    void sniff();
    std::size_t plain(char* into, std::size_t size);
    // Runs the decoder until it gives bytes or the input ends. A decoder whose output was
    // full may still hold bytes, so it is asked again before more input is read.
    std::size_t unpacked(char* into, std::size_t size);
    std::size_t inflateInto(char* into, std::size_t size);
    std::size_t zstdInto(char* into, std::size_t size);

    int fd_;
    Kind kind_ = Kind::unknown;
    char raw_[1 << 16];
    std::size_t rawAt_ = 0, rawEnd_ = 0;
    z_stream gzip_{};
    ZSTD_DStream* zstd_ = nullptr;
    bool ended_ = false;        // the last frame or member is complete
    bool outputFull_ = false;
    int readError_ = 0;
    QString problem_;
};

// The file as RapidJSON reads it: through a fixed buffer, ending early (as if the file
// ended) when a single token or gap grows past maxTokenBytes, so that a huge string is
// refused before it is held in memory.
class FdStream {
public:
    using Ch = char;
    explicit FdStream(int fd) : source_(fd) {}

    Ch Peek() { return at_ < end_ || fill() ? *at_ : '\0'; }
    Ch Take()
    {
        if (at_ == end_ && !fill())
            return '\0';
        ++taken_;
        return *at_++;
    }
    std::size_t Tell() const { return taken_; }
    // The reader never writes into its input.
    Ch* PutBegin() { return nullptr; }
    void Put(Ch) {}
    void Flush() {}
    std::size_t PutEnd(Ch*) { return 0; }

    // A token ended here.
    void mark() { markAt_ = taken_; }
    int readError() const { return source_.readError(); }
    const QString& unpackError() const { return source_.problem(); }
    bool tooLong() const { return tooLong_; }

private:
    bool fill()
    {
        if (failed_ || tooLong_)
            return false;
        if (std::int64_t(taken_ - markAt_) > maxTokenBytes) {
            tooLong_ = true;
            return false;
        }
        const std::size_t n = source_.read(buffer_, sizeof buffer_, failed_);
        if (n == 0)
            return false;
        at_ = buffer_;
        end_ = buffer_ + n;
        return true;
    }

    Source source_;
    char buffer_[1 << 16];
    char* at_ = buffer_;
    char* end_ = buffer_;
    std::size_t taken_ = 0;
    std::size_t markAt_ = 0;
    bool failed_ = false;
    bool tooLong_ = false;
};

} // namespace ExportReader
