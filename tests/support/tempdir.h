// A temporary folder for tests that read and write files.
#pragma once

#include <string>

#include "support/packs.h"

// Made empty under /tmp; removed with everything in it when the object goes.
struct TempDir {
    std::string path; // without a trailing "/"

    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Writes the file name inside the folder and returns its path.
    std::string write(const std::string& name, const std::string& text) const;
    std::string write(const std::string& name, const Bytes& bytes) const;
    // The whole content of the file name inside the folder ("" when there is none).
    std::string read(const std::string& name) const;

    // What may stand where a reader expects a file, and must be refused unread.
    enum class Special { Fifo, DevZero, Folder };
    // Makes name inside the folder a FIFO, a link to /dev/zero or a folder holding a file;
    // returns its path.
    std::string makeSpecial(const std::string& name, Special kind) const;
};
