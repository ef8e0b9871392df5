// The channel's read_char loop over a 1 MiB file against getc on a FILE*, both through
// the real file system: open, every byte, close, per iteration. The file holds lines of
// digits and no 0x1A byte, so that the channel reads it to its end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/io_status.h"
#include "textio/text_channel.h"

namespace {

constexpr long FILE_SIZE = 1 << 20;

class ScratchFile {
 public:
  ScratchFile() {
    char name[] = "/tmp/textio_micro_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    static constexpr char LINE[] = "12345678\r\n";
    std::string text;
    while (static_cast<long>(text.size()) < FILE_SIZE) text += LINE;
    text.resize(FILE_SIZE);
    if (::write(fd, text.data(), text.size()) != FILE_SIZE) std::abort();
    ::close(fd);
  }
  ~ScratchFile() { ::unlink(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

const std::string& scratch_path() {
  static const ScratchFile file;
  return file.path();
}

textio::TextChannel channel;

void BM_ReadChar(benchmark::State& state) {
  const std::string& path = scratch_path();
  for (auto _ : state) {
    textio::bind_channel(channel, path.c_str(), static_cast<std::uint32_t>(path.size()));
    textio::open_for_reading(channel);
    long count = 0;
    while (textio::read_char(channel) != textio::END_OF_INPUT) ++count;
    textio::close_channel(channel);
    if (runtime::io_status() != 0 || count != FILE_SIZE) {
      state.SkipWithError("the channel did not read the whole file");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}

void BM_Getc(benchmark::State& state) {
  const std::string& path = scratch_path();
  for (auto _ : state) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    long count = 0;
    if (file != nullptr) {
      while (std::getc(file) != EOF) ++count;
      std::fclose(file);
    }
    if (count != FILE_SIZE) {
      state.SkipWithError("getc did not read the whole file");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * FILE_SIZE);
}

}  // namespace

BENCHMARK(BM_ReadChar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Getc)->Unit(benchmark::kMicrosecond);
