#include "stage/store/KeyValueStore.h"
#include "stage/base/Log.h"

#include <sqlite3.h>

#include <chrono>
#include <filesystem>

namespace stage {

namespace {

// A prepared statement that finalises itself.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void bind(int i, const std::string& s) {
        sqlite3_bind_text(stmt, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
    }
    std::string column(int i) const {
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, i))) : std::string();
    }
};

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

KeyValueStore::~KeyValueStore() {
    close();
}

void KeyValueStore::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool KeyValueStore::openFile() {
    if (sqlite3_open(path_.c_str(), &db_) != SQLITE_OK) {
        close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // A file that is not a database fails here, on the first real read.
    bool ok = exec(db_, "PRAGMA journal_mode=WAL") && exec(db_, "PRAGMA synchronous=NORMAL") &&
              exec(db_, "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY, type TEXT NOT NULL, "
                        "value TEXT NOT NULL)") &&
              exec(db_, "SELECT count(*) FROM entries");
    if (ok) {
        Statement check(db_, "PRAGMA quick_check");
        ok = check.stmt && sqlite3_step(check.stmt) == SQLITE_ROW && check.column(0) == "ok";
    }
    if (!ok) close();
    return ok;
}

bool KeyValueStore::open(const std::string& path) {
    close();
    path_ = path;
    if (openFile()) return true;
    // Keep the unreadable file for whoever wants to rescue it, and start afresh.
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    std::string aside = path + ".corrupt-" + std::to_string(stamp);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    for (const char* suffix : {"-wal", "-shm"})
        std::filesystem::remove(path + suffix, ec);
    logError("store " + path + " could not be read; moved aside to " + aside + " and started anew");
    if (openFile()) return true;
    logError("store " + path + " cannot be opened");
    return false;
}

void KeyValueStore::write(const std::string& key, const char* type, const std::string& value) {
    if (!db_) {
        logError("store is not open; lost " + key);
        return;
    }
    Statement st(db_, "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value");
    if (!st.stmt) return;
    st.bind(1, key);
    st.bind(2, type);
    st.bind(3, value);
    if (sqlite3_step(st.stmt) != SQLITE_DONE)
        logError("store: cannot write " + key + ": " + sqlite3_errmsg(db_));
}

bool KeyValueStore::read(const std::string& key, std::string& type, std::string& value) const {
    if (!db_) return false;
    Statement st(db_, "SELECT type, value FROM entries WHERE key = ?1");
    if (!st.stmt) return false;
    st.bind(1, key);
    if (sqlite3_step(st.stmt) != SQLITE_ROW) return false;
    type = st.column(0);
    value = st.column(1);
    return true;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    std::string type, value;
    if (!read(key, type, value) || type != "int") return fallback;
    try {
        return std::stoi(value);
    } catch (...) {
        return fallback;
    }
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    std::string type, value;
    if (!read(key, type, value) || type != "bool") return fallback;
    return value == "1";
}

std::string KeyValueStore::getText(const std::string& key, const std::string& fallback) const {
    std::string type, value;
    if (!read(key, type, value) || type != "text") return fallback;
    return value;
}

void KeyValueStore::setInt(const std::string& key, int value) {
    write(key, "int", std::to_string(value));
}
void KeyValueStore::setBool(const std::string& key, bool value) {
    write(key, "bool", value ? "1" : "0");
}
void KeyValueStore::setText(const std::string& key, const std::string& value) {
    write(key, "text", value);
}

bool KeyValueStore::has(const std::string& key) const {
    std::string type, value;
    return read(key, type, value);
}

void KeyValueStore::remove(const std::string& key) {
    if (!db_) return;
    Statement st(db_, "DELETE FROM entries WHERE key = ?1");
    if (!st.stmt) return;
    st.bind(1, key);
    sqlite3_step(st.stmt);
}

std::map<std::string, KeyValueStore::Value> KeyValueStore::all() const {
    std::map<std::string, Value> out;
    if (!db_) return out;
    Statement st(db_, "SELECT key, type, value FROM entries");
    while (st.stmt && sqlite3_step(st.stmt) == SQLITE_ROW) {
        std::string key = st.column(0), type = st.column(1), value = st.column(2);
        if (type == "int")
            out[key] = int(std::strtol(value.c_str(), nullptr, 10));
        else if (type == "bool")
            out[key] = value == "1";
        else
            out[key] = value;
    }
    return out;
}

} // namespace stage
