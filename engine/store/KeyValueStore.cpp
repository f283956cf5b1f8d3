/*
 * Keeps typed values as rows of an SQLite table, with a map of pending writes in front of it. A
 * write goes into pending_ and flush() commits the whole map in one transaction; if that fails the
 * map is kept, and reads look there before the table. A Batch holds flushes back until it ends,
 * then also asks a background thread to sync the log. open() sorts a file it cannot use into
 * locked, read-only or not a store, and the game can run on in memory when nothing can be saved.
 */
#include "stage/store/KeyValueStore.h"
#include "stage/base/Log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace stage {

// Syncs one file to the disk on a thread of its own, each time it is asked to (asks that come while
// it syncs are served together by one more sync). Its last sync is done before it is destroyed.
class DiskSync {
public:
    explicit DiskSync(std::string path) : path_(std::move(path)), thread_([this] { run(); }) {}
    ~DiskSync() {
        {
            // The flag changes under the lock, so the thread cannot miss it between testing its
            // condition and going to sleep.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    DiskSync(const DiskSync&) = delete;
    DiskSync& operator=(const DiskSync&) = delete;

    void request() {
        {
            std::lock_guard lock(mutex_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            // Tests wanted_ and not stopping_, so a request still waiting at shutdown gets its
            // sync before the thread ends.
            if (!wanted_) return;
            // Cleared before the sync: a request that arrives during it sets the flag again and
            // gets another round, as this sync may have missed its data.
            wanted_ = false;
            // Released so that request() does not wait for the disk.
            lock.unlock();
            syncNow();
            lock.lock();
        }
    }
    void syncNow() const {
        // No log file: the last checkpoint has moved (and synced) everything into the store.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        // Syncing works on the file, not on the descriptor, so this covers what SQLite wrote
        // through its own.
        if (::fdatasync(fd) != 0)
            logWarning("store log " + path_ + " cannot be synced to the disk: " + std::strerror(errno));
        ::close(fd);
    }

    const std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool wanted_ = false, stopping_ = false;
    std::thread thread_; // last: it starts once the rest is there
};

namespace {

// A prepared statement, finalised when done with; or one of the store's kept statements (see
// KeyValueStore::statement()), reset and its values let go instead, so that it holds no read of the
// file open (which would keep the log from being folded back into it) and is ready again.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    int rc = SQLITE_OK;
    const bool kept = false;
    Statement(sqlite3* db, const char* sql) {
        rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) stmt = nullptr;
    }
    explicit Statement(sqlite3_stmt* keptOne) : stmt(keptOne), kept(true) {}
    ~Statement() {
        if (!kept) {
            // Finalising null does nothing, so a failed prepare needs no test here.
            sqlite3_finalize(stmt);
        } else if (stmt) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        }
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    void bind(int i, const std::string& s) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go before the statement
        // runs. Parameters count from 1, columns from 0.
        if (stmt) sqlite3_bind_text(stmt, i, s.c_str(), int(s.size()), SQLITE_TRANSIENT);
    }
    std::string column(int i) const {
        // The text is fetched before its byte count, because fetching it may convert the value and
        // change the length. NULL reads as an empty string.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, i))) : std::string();
    }
};

const char* const kUpsert = "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
const char* const kSelect = "SELECT type, value FROM entries WHERE key = ?1";
const char* const kDelete = "DELETE FROM entries WHERE key = ?1";
// IMMEDIATE takes the write lock at once, so a file locked by another process fails here and not
// halfway through the rows.
const char* const kBegin = "BEGIN IMMEDIATE";
const char* const kCommit = "COMMIT";

int exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// "MyGame3, MyGame20 and 4 more": which writes a log line is about, on one short line.
template <class Map> std::string keysOf(const Map& entries) {
    std::string out;
    size_t named = 0;
    for (const auto& [key, entry] : entries) {
        // It takes a fourth key to get here, so three entries are named with no tail; with six,
        // the tail counts 6 - 3 = 3.
        if (named == 3) return out + " and " + std::to_string(entries.size() - named) + " more";
        out += (named++ ? ", " : "") + key;
    }
    return out;
}

} // namespace

KeyValueStore::KeyValueStore() = default;

KeyValueStore::~KeyValueStore() {
    close();
}

void KeyValueStore::close() {
    // A last try for writes that an earlier failure left pending.
    if (!pending_.empty() && saving_ == Saving::On && !flush(true))
        logError("store " + path_ + ": " + std::to_string(pending_.size()) +
                 " writes never reached the file (" + keysOf(pending_) + ")");
    sync_.reset(); // its last sync done
    // SQLite refuses to close a connection that still has statements, so the kept ones go first.
    finalizeStatements();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    // Dropped even if the flush failed, so that they do not end up in the next file opened.
    pending_.clear();
    saving_ = Saving::Off;
    toldNotSaving_ = false;
}

// Prepares a text on first use and hands out the same statement from then on. The Statement around
// it must be gone before the same text is asked for again, or two users would share one cursor and
// its values. Null without a database or when preparing fails; a failure is not remembered, so the
// next call tries again.
sqlite3_stmt* KeyValueStore::statement(const char* sql) const {
    for (const auto& [text, stmt] : statements_)
        if (text == sql) return stmt;
    sqlite3_stmt* stmt = nullptr;
    if (!db_ || sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    statements_.emplace_back(sql, stmt);
    return stmt;
}

void KeyValueStore::finalizeStatements() {
    for (const auto& [text, stmt] : statements_)
        sqlite3_finalize(stmt);
    statements_.clear();
}

void KeyValueStore::setPageLimit(int pages) {
    // The limit belongs to this connection and is not stored in the file, so it has to be set
    // again after each open. A write that would pass it fails and stays pending.
    if (db_) exec(db_, ("PRAGMA max_page_count=" + std::to_string(pages)).c_str());
}

KeyValueStore::Opened KeyValueStore::openFile(int flags, const std::string& name) {
    // SQLITE_OPEN_URI lets the name be a "file:" address with options, which openReadOnly() uses.
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_URI, nullptr);
    Opened result = Opened::Failed;
    if (rc == SQLITE_OK) {
        // Set before verify(), whose statements may meet another process's lock and should wait
        // for it.
        sqlite3_busy_timeout(db_, busyWaitMs_);
        result = verify((flags & SQLITE_OPEN_READWRITE) != 0);
    } else if ((rc & 0xff) == SQLITE_BUSY) {
        result = Opened::Busy;
    }
    if (result != Opened::Ok) {
        // SQLite usually hands back a connection even when opening fails, and it must be closed
        // too. After this, db_ is set only for a store that passed verify().
        sqlite3_close(db_);
        db_ = nullptr;
    }
    return result;
}

// Reads the file as a store: a database, whole, with an entries table of the expected shape.
KeyValueStore::Opened KeyValueStore::verify(bool writable) {
    // SQLite opens a file it may not write read-only without a word; every write would then fail.
    if (writable && sqlite3_db_readonly(db_, "main") == 1) return Opened::ReadOnly;
    int rc = SQLITE_OK;
    // Each statement runs only if those before it worked, so rc keeps the first error. With WAL
    // and synchronous=NORMAL a commit does not wait for the disk, which is why flush(true) asks
    // for a sync of its own.
    if (writable)
        for (const char* sql :
             {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL",
              "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY, type TEXT NOT NULL, "
              "value TEXT NOT NULL)"})
            if (rc == SQLITE_OK) rc = exec(db_, sql);
    if (rc == SQLITE_OK) {
        Statement check(db_, "PRAGMA quick_check");
        rc = check.rc;
        // A whole file gives the single row "ok", a damaged one gives rows of faults, of which the
        // first is enough. An error in place of a row stays in rc for the switch below.
        if (check.stmt && (rc = sqlite3_step(check.stmt)) == SQLITE_ROW) {
            if (check.column(0) != "ok") return notAStore("fails its integrity check");
            rc = SQLITE_OK;
        }
    }
    if (rc == SQLITE_OK && !writable) {
        // A read-only store that never got its table reads as empty.
        Statement table(db_, "SELECT 1 FROM sqlite_master WHERE name = 'entries'");
        if (table.stmt && sqlite3_step(table.stmt) != SQLITE_ROW) return Opened::Ok;
    }
    if (rc == SQLITE_OK) {
        // Both statements name every column and the key's uniqueness: another shape fails here.
        Statement select(db_, kSelect), upsert(db_, kUpsert);
        // Preparing is enough, as SQLite checks the names and the conflict key then; nothing runs,
        // so this also works on a read-only file.
        if (!select.stmt || !upsert.stmt) return notAStore("holds an entries table of another shape");
    }
    // Extended codes carry the basic one in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_OK:
        return Opened::Ok;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return notAStore(std::string("is not a database (") + sqlite3_errstr(rc) + ")");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Opened::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    // WAL needs a shared-memory file beside the store; where that cannot be made the open can fail
    // with this code, so a read-only open is still worth trying.
    case SQLITE_CANTOPEN:
        return Opened::ReadOnly;
    default:
        logError("store " + path_ + " cannot be opened: " + sqlite3_errstr(rc));
        return Opened::Failed;
    }
}

KeyValueStore::Opened KeyValueStore::notAStore(const std::string& why) {
    notAStoreWhy_ = why;
    return Opened::NotAStore;
}

// Keeps the unreadable file (and its journal) for whoever wants to rescue it.
void KeyValueStore::moveAside(const std::string& why) {
    auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
    std::string aside = path_ + ".corrupt-" + std::to_string(stamp);
    // Renaming would replace an existing file without a word, so a second bad store within the
    // same second gets "-2" and the first is kept.
    for (int n = 2; std::filesystem::exists(aside); ++n)
        aside = path_ + ".corrupt-" + std::to_string(stamp) + "-" + std::to_string(n);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        logError("store " + path_ + " " + why + " and cannot be moved aside (" + ec.message() +
                 "); nothing will be saved");
        return;
    }
    // A log left behind could be taken for the new store's own. Either file may be absent, so
    // errors here do not matter.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        std::filesystem::rename(path_ + suffix, aside + suffix, ignored);
    }
    // Logged before openFile(), which can overwrite notAStoreWhy_, the string that open() passes
    // in as why.
    logError("store " + path_ + " " + why + "; moved aside to " + aside + " and started anew");
    if (openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_) == Opened::Ok)
        saving_ = Saving::On;
    else
        logError("store " + path_ + " cannot be created; nothing will be saved");
}

// The plain path is tried first because an immutable open takes no locks and does not notice
// changes made by other processes.
bool KeyValueStore::openReadOnly() {
    // Without a writable folder SQLite cannot make its shared-memory file; immutable reads go without.
    for (const std::string& name : {path_, "file:" + path_ + "?immutable=1"})
        if (openFile(SQLITE_OPEN_READONLY, name) == Opened::Ok) return true;
    return false;
}

// Closes the store opened before, which first flushes its pending writes to the old file. True
// means that writes go to the file; after false the store still works, keeping writes in memory
// and, when read-only, showing the saved values.
bool KeyValueStore::open(const std::string& path) {
    close();
    path_ = path;
    switch (openFile(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, path_)) {
    case Opened::Ok:
        saving_ = Saving::On;
        break;
    case Opened::NotAStore:
        // Turns saving_ on itself if a new file could be made; otherwise it stays off, as close()
        // left it.
        moveAside(notAStoreWhy_);
        break;
    case Opened::Busy:
        logError("store " + path_ +
                 " stays locked by another process; the game runs on without saving "
                 "and the file is kept");
        break;
    case Opened::ReadOnly:
    case Opened::Failed:
        if (openReadOnly()) {
            saving_ = Saving::ReadOnly;
            logWarning("store " + path_ + " is read-only: progress is shown, but nothing will be saved");
        } else {
            logError("store " + path_ + " cannot be opened; nothing will be saved");
        }
        break;
    }
    // A store that is not saving has been reported above, so write() need not report it again.
    toldNotSaving_ = saving_ != Saving::On;
    return saving_ == Saving::On;
}

void KeyValueStore::write(const std::string& key, std::optional<Entry> entry) {
    // No entry means a removal. A later write to the same key replaces the earlier one, so a flush
    // writes a key once, with its newest value.
    pending_[key] = std::move(entry);
    if (saving_ != Saving::On && !toldNotSaving_) {
        logError("store is not open; " + key + " is kept for this run only");
        toldNotSaving_ = true;
    }
    // Without a batch no sync is asked for: the commit outlives a crash of the game, but a power
    // cut may lose it.
    flush(false);
}

bool KeyValueStore::flush(bool durable) {
    // True here means that nothing went wrong, not that all is written: inside a batch the writes
    // wait for its end.
    if (batchDepth_ > 0 || pending_.empty()) return true;
    if (saving_ != Saving::On) return false;
    std::string failure = flushEntries();
    if (failure.empty()) {
        pending_.clear();
        // The log (write-ahead, its commits checksummed) holds the commit: once it is on the disk,
        // so is the commit.
        if (durable) {
            if (!sync_) sync_ = std::make_unique<DiskSync>(path_ + "-wal");
            // Returns at once, so success means committed and not yet synced. The sync takes in
            // the whole log, earlier commits without a sync included.
            sync_->request();
        }
        return true;
    }
    logError("store " + path_ + ": cannot save " + keysOf(pending_) + ": " + failure +
             "; kept in memory and tried again at the next write");
    return false;
}

std::string KeyValueStore::flushEntries() {
    // Runs a kept statement; false (the message of what failed taken) when it does not finish.
    std::string failure;
    const auto run = [&](Statement& st) {
        if (st.stmt && sqlite3_step(st.stmt) == SQLITE_DONE) return true;
        // Taken at once, because the next call on the connection, such as the ROLLBACK, replaces
        // the message.
        failure = sqlite3_errmsg(db_);
        return false;
    };
    // If BEGIN fails there is no transaction to undo, so this returns without reaching the
    // ROLLBACK.
    if (Statement begin(statement(kBegin)); !run(begin)) return failure;
    bool ok = true;
    for (const auto& [key, entry] : pending_) {
        // The kept statement is reset when st goes at the end of each round, ready for the next
        // row.
        Statement st(statement(entry ? kUpsert : kDelete));
        st.bind(1, key);
        if (entry) {
            st.bind(2, entry->type);
            st.bind(3, entry->value);
        }
        if (!(ok = run(st))) break;
        // Runs inside the open transaction, so the row is not committed yet.
        if (writeHook_) writeHook_(key);
    }
    if (ok) {
        Statement commit(statement(kCommit));
        ok = run(commit);
    }
    if (ok) {
        if (writeHook_) writeHook_("");
        return "";
    }
    // Takes back the rows already written, so the file gets all of pending_ or none of it and the
    // next flush can repeat the whole map.
    exec(db_, "ROLLBACK");
    return failure;
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(store) {
    ++store_.batchDepth_;
}

KeyValueStore::Batch::~Batch() {
    // Batches may nest, and the outermost one flushes: with two, the depth goes from 2 to 1
    // without a flush, then to 0 with one. A failed flush has been logged and leaves its writes
    // pending.
    if (--store_.batchDepth_ == 0) store_.flush(true);
}

std::optional<KeyValueStore::Entry> KeyValueStore::read(const std::string& key) const {
    // A pending removal is found here as an empty entry, which hides the row still in the table.
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    if (!db_) return std::nullopt;
    Statement st(statement(kSelect));
    if (!st.stmt) return std::nullopt;
    st.bind(1, key);
    if (sqlite3_step(st.stmt) != SQLITE_ROW) return std::nullopt;
    // The columns are copied into the entry before st goes and resets the statement, which would
    // end their text's life.
    return Entry{st.column(0), st.column(1)};
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    auto entry = read(key);
    if (!entry || entry->type != "int") return fallback;
    try {
        // Throws on text that is no number or does not fit an int, and the fallback is used.
        // Digits followed by other text still count: "12abc" gives 12.
        return std::stoi(entry->value);
    } catch (...) {
        return fallback;
    }
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    auto entry = read(key);
    if (!entry || entry->type != "bool") return fallback;
    return entry->value == "1";
}

std::string KeyValueStore::getText(const std::string& key, const std::string& fallback) const {
    auto entry = read(key);
    if (!entry || entry->type != "text") return fallback;
    return entry->value;
}

void KeyValueStore::setInt(const std::string& key, int value) {
    write(key, Entry{"int", std::to_string(value)});
}
void KeyValueStore::setBool(const std::string& key, bool value) {
    write(key, Entry{"bool", value ? "1" : "0"});
}
void KeyValueStore::setText(const std::string& key, const std::string& value) {
    write(key, Entry{"text", value});
}

bool KeyValueStore::has(const std::string& key) const {
    return read(key).has_value();
}

void KeyValueStore::remove(const std::string& key) {
    // Removing an absent key succeeds too: the DELETE matches no row and still finishes.
    write(key, std::nullopt);
}

std::map<std::string, KeyValueStore::Value> KeyValueStore::all() const {
    std::map<std::string, Entry> entries;
    if (db_) {
        Statement st(db_, "SELECT key, type, value FROM entries");
        while (st.stmt && sqlite3_step(st.stmt) == SQLITE_ROW)
            entries[st.column(0)] = Entry{st.column(1), st.column(2)};
    }
    // Laid over the rows read from the file, so a pending value wins and a pending removal takes
    // its key out.
    for (const auto& [key, entry] : pending_)
        if (entry)
            entries[key] = *entry;
        else
            entries.erase(key);
    std::map<std::string, Value> out;
    // An entry that is neither int nor bool comes out as text. An int that cannot be parsed
    // becomes 0 here, while getInt() gives its fallback.
    for (const auto& [key, entry] : entries)
        if (entry.type == "int")
            out[key] = int(std::strtol(entry.value.c_str(), nullptr, 10));
        else if (entry.type == "bool")
            out[key] = entry.value == "1";
        else
            out[key] = entry.value;
    return out;
}

} // namespace stage
