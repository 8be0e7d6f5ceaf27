// Save and load of the two save records, in memory and through files. The file
// save includes the crash-safe replacement (two fsyncs), which dominates it.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "nrbf/SaveCodec.h"

namespace {

GameData Progress() {
  GameData data;
  data.currentScene = SceneId::Level7;
  data.playerLastPosition.emplace(10.0f, -5.0f, 0.0f);
  for (std::int32_t character : {1, 4, 9}) data.charactersUnlocked.Add(character);
  data.characterSelected = 4;
  data.timePlaying = 2000.0f;
  data.playerMoney = 250;
  data.deaths = 12;
  return data;
}

// The benchmark argument indexes this array directly and without a bounds check, so a new Arg
// needs an entry here and reordering the entries changes what each argument measures.
const save::Record kRecords[] = {Progress(), FinalBossStateData{FinalBossId::Dracula, true}};

void SaveToBytes(benchmark::State& state) {
  const save::Record& record = kRecords[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(save::Encode(record));
}

void LoadFromBytes(benchmark::State& state) {
  // Encoded once, ahead of the timed loop, so that only decoding is measured.
  const std::vector<std::uint8_t> bytes = save::Encode(kRecords[state.range(0)]);
  for (auto _ : state) {
    nrbf::Result<save::Record> record = save::Decode(bytes);
    if (!record) state.SkipWithError(record.error().message.c_str());
    benchmark::DoNotOptimize(record);
  }
}

// The function-local static makes the folder on the first call and hands the same path to later
// ones, so both file benchmarks share it and keep apart by using different file names.
std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "riffrun-bench-XXXXXX").string();
    // mkdtemp overwrites the six X's inside pattern with the name it picked, which is why it gets
    // the mutable buffer and why pattern is read only after the call. A null result falls back to
    // /tmp.
    return std::filesystem::path(::mkdtemp(pattern.data()) != nullptr ? pattern : "/tmp");
  }();
  return folder;
}

void SaveToFile(benchmark::State& state) {
  const save::Record& record = kRecords[state.range(0)];
  const std::filesystem::path path = BenchFolder() / "save.data";
  for (auto _ : state) {
    if (nrbf::Status status = save::WriteFile(path, record); !status)
      state.SkipWithError(status.error().message.c_str());
  }
  std::filesystem::remove(path);
}

void LoadFromFile(benchmark::State& state) {
  const std::filesystem::path path = BenchFolder() / "load.data";
  // The file is written once, untimed. If that fails, SkipWithError makes the loop below run no
  // iterations, and the final remove does no harm when the path does not exist.
  if (!save::WriteFile(path, kRecords[state.range(0)])) state.SkipWithError("cannot write the file to load");
  for (auto _ : state) {
    nrbf::Result<save::Record> record = save::ReadFile(path);
    if (!record) state.SkipWithError(record.error().message.c_str());
    benchmark::DoNotOptimize(record);
  }
  std::filesystem::remove(path);
}

// Argument 0 is the progress record, 1 the boss record.
BENCHMARK(SaveToBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadFromBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
