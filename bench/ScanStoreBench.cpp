// Reading an index of 1,000,000 saved scans as the window does at start (off its main
// thread, but it still decides how soon the list shows): time here, peak memory with
// /usr/bin/time -v on the one benchmark.
#include "Model/store/ScanStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void readHugeIndex(benchmark::State& state)
{
    QTemporaryDir folder;
    const ScanStore store(folder.path());
    // Written as the store writes it, entry by entry, without holding a million entries.
    QFile index(store.folder() + QStringLiteral("/index.json"));
    index.open(QIODevice::WriteOnly);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < int(state.range(0)); ++i) {
        const QString path = QStringLiteral("/srv/projects/customer-%1/build/output").arg(i);
        QByteArray entry = StoreIndex::encode({{path, QStringLiteral("output"), now, std::nullopt, 123456789, 0,
                                                    123456789, ScanStore::fileName(path)}});
        entry[0] = i == 0 ? '[' : ',';
        entry.chop(1);
        index.write(entry);
    }
    index.write("]");
    index.close();
    for (auto _ : state) {
        ScanStore::Index read = store.readIndex(500);
        benchmark::DoNotOptimize(read.entries.data());
    }
}
BENCHMARK(readHugeIndex)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
