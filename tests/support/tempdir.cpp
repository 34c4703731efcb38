/*
 * Implements TempDir with POSIX mkdtemp and mkfifo, and with std::filesystem for removal, links
 * and folders.
 */
#include "support/tempdir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>

TempDir::TempDir() {
    char name[] = "/tmp/tarvo-test-XXXXXX";
    // mkdtemp fills in the Xs in place, so name then holds the folder made.
    EXPECT_NE(mkdtemp(name), nullptr);
    path = name;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(path, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& text) const {
    std::string file = path + "/" + name;
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(file, std::ios::binary).write(text.data(), std::streamsize(text.size()));
    return file;
}

std::string TempDir::write(const std::string& name, const Bytes& bytes) const {
    return write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::read(const std::string& name) const {
    std::ifstream in(path + "/" + name, std::ios::binary);
    // A missing file gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string TempDir::makeSpecial(const std::string& name, Special kind) const {
    std::string file = path + "/" + name;
    std::error_code ec;
    switch (kind) {
    case Special::Fifo: EXPECT_EQ(mkfifo(file.c_str(), 0644), 0) << file; break;
    case Special::DevZero: std::filesystem::create_symlink("/dev/zero", file, ec); break;
    case Special::Folder:
        std::filesystem::create_directory(file, ec);
        // The folder gets a file so it is not empty.
        write(name + "/inside", "x");
        break;
    }
    EXPECT_FALSE(ec) << file << ": " << ec.message();
    return file;
}
