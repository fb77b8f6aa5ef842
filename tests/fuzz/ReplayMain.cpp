// SPDX-License-Identifier: MIT
// A main for a fuzz harness without libFuzzer: hands each file of the folders (or files) on the
// command line to LLVMFuzzerTestOneInput, once, so the committed seeds and past findings run as
// an ordinary test, in every build and under any compiler. A crash or a sanitizer report ends
// the process; the last "replay:" line on standard error names the file that caused it.
//
// Usage: fuzz_replay_NAME PATH...   (exit status 0 when every input went through, 1 otherwise)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Only some harnesses set something up before their first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

// The files to replay under `path`, in name order so that a run is the same everywhere. Hidden
// files (a folder's .gitkeep) are no inputs.
bool collect(const fs::path& path, std::vector<fs::path>& out) {
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        out.push_back(path);
        return true;
    }
    if (!fs::is_directory(path, ec)) {
        std::fprintf(stderr, "replay: %s: no such file or folder\n", path.c_str());
        return false;
    }
    std::vector<fs::path> found;
    for (const fs::directory_entry& e : fs::directory_iterator(path, ec)) {
        if (e.is_regular_file() && e.path().filename().string().front() != '.')
            found.push_back(e.path());
    }
    if (ec) {
        std::fprintf(stderr, "replay: %s: %s\n", path.c_str(), ec.message().c_str());
        return false;
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
    return true;
}

bool readAll(const fs::path& path, std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) return false;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size));
    return static_cast<std::uintmax_t>(in.gcount()) == size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH...\n", argv[0]);
        return 2;
    }
    std::vector<fs::path> files;
    bool ok = true;
    for (int i = 1; i < argc; ++i) ok = collect(argv[i], files) && ok;
    if (!ok) return 1;
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs in the given folders\n");
        return 1;
    }
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);

    int refused = 0;
    std::vector<std::uint8_t> bytes;
    for (const fs::path& file : files) {
        if (!readAll(file, bytes)) {
            std::fprintf(stderr, "replay: %s: cannot read\n", file.c_str());
            return 1;
        }
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stderr);
        // A copy of exactly the input's size, as libFuzzer passes it, so that a read one byte
        // past the end reaches unallocated memory and AddressSanitizer sees it.
        const std::unique_ptr<std::uint8_t[]> input(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), input.get());
        // -1 is a harness saying the input is not of its family: a seed in the wrong folder,
        // which would test nothing.
        if (LLVMFuzzerTestOneInput(input.get(), bytes.size()) != 0) {
            std::fprintf(stderr, "replay: %s: the harness rejected it as not its kind\n",
                         file.c_str());
            ++refused;
        }
    }
    std::fprintf(stderr, "replay: %zu files, %d rejected\n", files.size(), refused);
    return refused == 0 ? 0 : 1;
}
