// A stand-in for libFuzzer where there is none (a g++ build): feeds each file of
// the given corpus directories (or files) to the target's entry point, then a
// fixed set of variants of each: cut short, bytes changed to marker and
// control values, a piece repeated. Ends non-zero when no input was found.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Called first where the target has it, as libFuzzer does.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

void Run(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

std::vector<std::string> Variants(const std::string& seed, uint32_t state) {
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  static const unsigned char Hostile[] = {0x00, 0xFF, 0xF9, 0xFE, 0xAF, 0xAE, 0x1B,
                                          '%',  '&',  '\\', ' ',  '\n', 0x80, 0xC3};
  std::vector<std::string> out;
  if (seed.empty()) return out;
  out.push_back(seed.substr(0, seed.size() / 2));
  out.push_back(seed.substr(0, seed.size() - 1));
  for (int i = 0; i < 12; ++i) {
    std::string v = seed;
    size_t at = next() % v.size();
    v[at] = static_cast<char>(Hostile[next() % sizeof Hostile]);
    out.push_back(v);
  }
  for (int i = 0; i < 2; ++i) {
    size_t at = next() % seed.size();
    size_t length = 1 + next() % std::min<size_t>(seed.size() - at, 64);
    std::string v = seed;
    v.insert(at, seed.substr(at, length));
    out.push_back(v);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (fs::is_directory(argv[i], error)) {
      for (const auto& entry : fs::directory_iterator(argv[i], error))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else if (fs::is_regular_file(argv[i], error)) {
      files.push_back(argv[i]);
    }
  }
  // Absolute: the targets change the working directory.
  for (auto& f : files) f = fs::absolute(f);
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "replay: no inputs\n");
    return 1;
  }
  size_t runs = 0;
  uint32_t state = 2463534242u;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Named first, so that a finding shows which seed it came from.
    std::fprintf(stderr, "replay: %s\n", file.c_str());
    Run(seed);
    ++runs;
    for (const auto& v : Variants(seed, state += 0x9E3779B9u)) {
      Run(v);
      ++runs;
    }
  }
  std::printf("replay: %zu inputs from %zu seeds, no finding\n", runs, files.size());
  return 0;
}
