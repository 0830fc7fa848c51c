#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/save/KeyValueStore.h"
#include "support/Percentile.h"

namespace {

namespace fs = std::filesystem;

// The writes of one player action are few; enough samples for a steady p99.
constexpr int kWrites = 2000;

fs::path FreshFolder(const char* name) {
    const fs::path folder = fs::temp_directory_path() / ("rex-bench-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

void Exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw std::runtime_error("bench_store: " + sql + ": " + sqlite3_errmsg(db));
    }
}

// The same row layout, upsert and synchronous level as the store, one committed transaction
// per write.
class BareUpsert {
public:
    BareUpsert(const fs::path& file, int synchronousLevel) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=" + std::to_string(synchronousLevel) + ";");
        Exec(db_, "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, int_value INTEGER, text_value TEXT) WITHOUT ROWID;");
        sqlite3_prepare_v2(db_,
                           "INSERT INTO kv(key, int_value, text_value) VALUES(?1, ?2, NULL) "
                           "ON CONFLICT(key) DO UPDATE SET int_value = excluded.int_value, text_value = NULL",
                           -1, &upsert_, nullptr);
    }
    ~BareUpsert() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    BareUpsert(const BareUpsert&) = delete;
    BareUpsert& operator=(const BareUpsert&) = delete;

    void Write(int value) {
        sqlite3_bind_text(upsert_, 1, "Coin", 4, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, value);
        sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

template <typename Write>
double MicrosOf(Write write) {
    const auto start = std::chrono::steady_clock::now();
    write();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// The store and the bare loop write in turns, so that both meet the same disk and the same
// neighbours on a shared machine; each is timed on its own.
void BM_StoreWriteAgainstBareSqlite(benchmark::State& state) {
    const fs::path folder = FreshFolder("store");
    std::vector<double> store;
    std::vector<double> bare;
    int synchronousLevel = -1;
    store.reserve(kWrites);
    bare.reserve(kWrites);
    {
        platform::KeyValueStore kv(folder / "save.db");
        synchronousLevel = kv.SynchronousLevel();
        BareUpsert sqlite(folder / "bare.db", synchronousLevel);
        int value = 0;
        for (auto _ : state) {
            ++value;
            // Which goes first swaps every time: a sync that one leaves behind falls on both alike.
            if (value % 2 == 0) store.push_back(MicrosOf([&] { kv.SetInt("Coin", value); }));
            bare.push_back(MicrosOf([&] { sqlite.Write(value); }));
            if (value % 2 != 0) store.push_back(MicrosOf([&] { kv.SetInt("Coin", value); }));
        }
    }
    fs::remove_all(folder);
    state.counters["store_p50_us"] = Percentile(store, 0.50);
    state.counters["store_p99_us"] = Percentile(store, 0.99);
    state.counters["bare_p50_us"] = Percentile(bare, 0.50);
    state.counters["bare_p99_us"] = Percentile(bare, 0.99);
    state.counters["synchronous"] = synchronousLevel;
}

}  // namespace

BENCHMARK(BM_StoreWriteAgainstBareSqlite)->Iterations(kWrites)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
