// SPDX-License-Identifier: MIT
// The batch's JPEG job with nothing but the codec: read the file, decode to RGB, enlarge by
// 14 px right and down with a grey border, encode at quality 85 with 4:2:0 chroma and write
// OUTDIR/NAME-shadowed.jpg. Its speed is the ceiling that penumbrix-cli is measured against.
// Same codec settings as the product (accurate DCT), so the two do the same amount of work.
// By default each file gets fresh buffers, as a straightforward program does; --reuse keeps
// each thread's buffers from file to file, which spares the page faults of fresh memory (on
// some virtual machines the larger part of the time for a 24 MP picture).
//
// Usage: codec_limit [-t THREADS] [--reuse] -o OUTDIR (FILES... | --files-from LIST)
// Exit status 0 when every file was written, 1 when one failed, 2 on bad arguments.
#include <turbojpeg.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kBorder = 14;
constexpr unsigned char kGrey = 128;
constexpr int kQuality = 85;

bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size > 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        ok = std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    return ok;
}

std::string outputName(const std::string& outDir, const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return outDir + "/" + name + "-shadowed.jpg";
}

// What one thread owns: its codec handles and, with --reuse, buffers kept between files.
struct Worker {
    tjhandle dec = tjInitDecompress();
    tjhandle enc = tjInitCompress();
    bool reuse = false;
    unsigned char* canvas = nullptr;
    size_t canvasCapacity = 0;
    unsigned char* jpeg = nullptr;
    unsigned long jpegCapacity = 0;

    explicit Worker(bool keep) : reuse(keep) {}
    ~Worker() {
        if (dec) tjDestroy(dec);
        if (enc) tjDestroy(enc);
        std::free(canvas);
        tjFree(jpeg);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
};

// One file start to end.
bool processFile(Worker& wk, const std::string& path, const std::string& outDir) {
    tjhandle dec = wk.dec;
    tjhandle enc = wk.enc;
    std::vector<unsigned char> input;
    if (!readFile(path, input)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    int w = 0, h = 0, subsamp = 0, colorspace = 0;
    if (tjDecompressHeader3(dec, input.data(), input.size(), &w, &h, &subsamp, &colorspace) != 0) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), tjGetErrorStr2(dec));
        return false;
    }
    const int outW = w + kBorder, outH = h + kBorder;
    const size_t pitch = static_cast<size_t>(outW) * 3;
    unsigned char* canvas = nullptr;
    if (wk.reuse) {
        if (wk.canvasCapacity < pitch * outH) {
            std::free(wk.canvas);
            wk.canvas = static_cast<unsigned char*>(std::malloc(pitch * outH));
            wk.canvasCapacity = wk.canvas ? pitch * outH : 0;
        }
        canvas = wk.canvas;
    } else {
        canvas = static_cast<unsigned char*>(std::malloc(pitch * outH));
    }
    if (!canvas) return false;
    // Decode straight into the enlarged canvas, then grey only the border.
    bool ok = tjDecompress2(dec, input.data(), input.size(), canvas, w, static_cast<int>(pitch), h,
                            TJPF_RGB, 0) == 0;
    if (ok) {
        for (int y = 0; y < h; ++y)
            std::memset(canvas + y * pitch + static_cast<size_t>(w) * 3, kGrey, kBorder * 3);
        std::memset(canvas + h * pitch, kGrey, pitch * kBorder);
        unsigned char* jpeg = nullptr;
        unsigned long jpegSize = 0;
        int flags = 0;
        if (wk.reuse) {
            const unsigned long need = tjBufSize(outW, outH, TJSAMP_420);
            if (wk.jpegCapacity < need) {
                tjFree(wk.jpeg);
                wk.jpeg = tjAlloc(static_cast<int>(need));
                wk.jpegCapacity = wk.jpeg ? need : 0;
            }
            jpeg = wk.jpeg;
            jpegSize = wk.jpegCapacity;
            flags = TJFLAG_NOREALLOC;
        }
        ok = (!wk.reuse || jpeg) &&
             tjCompress2(enc, canvas, outW, static_cast<int>(pitch), outH, TJPF_RGB, &jpeg,
                         &jpegSize, TJSAMP_420, kQuality, flags) == 0;
        if (ok) {
            const std::string out = outputName(outDir, path);
            FILE* f = std::fopen(out.c_str(), "wb");
            ok = f && std::fwrite(jpeg, 1, jpegSize, f) == jpegSize;
            if (f) ok = std::fclose(f) == 0 && ok;
            if (!ok) std::fprintf(stderr, "%s: cannot write\n", out.c_str());
        } else {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), tjGetErrorStr2(enc));
        }
        if (!wk.reuse) tjFree(jpeg);
    } else {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), tjGetErrorStr2(dec));
    }
    if (!wk.reuse) std::free(canvas);
    return ok;
}

int usage() {
    std::fprintf(
        stderr,
        "usage: codec_limit [-t THREADS] [--reuse] -o OUTDIR (FILES... | --files-from LIST)\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int threads = 1;
    bool reuse = false;
    std::string outDir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "-t" || arg == "-o" || arg == "--files-from") && i + 1 >= argc) return usage();
        if (arg == "-t") {
            threads = std::atoi(argv[++i]);
            if (threads < 1) return usage();
        } else if (arg == "--reuse") {
            reuse = true;
        } else if (arg == "-o") {
            outDir = argv[++i];
        } else if (arg == "--files-from") {
            std::ifstream list(argv[++i]);
            if (!list) {
                std::fprintf(stderr, "%s: cannot read\n", argv[i]);
                return 2;
            }
            for (std::string line; std::getline(list, line);)
                if (!line.empty()) files.push_back(line);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (outDir.empty() || files.empty()) return usage();

    std::atomic<size_t> next{0};
    std::atomic<int> failed{0};
    auto work = [&] {
        Worker wk(reuse);
        for (size_t i; (i = next.fetch_add(1)) < files.size();)
            if (!wk.dec || !wk.enc || !processFile(wk, files[i], outDir)) failed.fetch_add(1);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    if (failed.load() > 0)
        std::fprintf(stderr, "%d of %zu files failed\n", failed.load(), files.size());
    return failed.load() > 0 ? 1 : 0;
}
