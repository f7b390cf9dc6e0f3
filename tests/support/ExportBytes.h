#pragma once

// An export held in memory, read as the reader reads a file: to its end.

#include "Model/interchange/ExportReader.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

inline ExportReader::Result readExportBytes(const std::string& bytes)
{
    const int fd = ::memfd_create("export", MFD_CLOEXEC);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    ::lseek(fd, 0, SEEK_SET);
    ExportReader::Result r = ExportReader::read(fd);
    ::close(fd);
    return r;
}
