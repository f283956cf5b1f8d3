#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace stage {

class DiskSync;

// Typed key-value entries (int, bool, text) in one SQLite file. Every set is committed before it
// returns, or, inside a Batch, with the batch's one commit (a commit the process cannot lose once
// made; a batch's is also synced to the disk, on a thread of the store's own). Reads fall back to the
// caller's default. Only a file that is not a store (not a database, failing its integrity check, or with a
// table of another shape) is moved aside and a fresh one started; a busy, read-only or full store
// keeps its file. A write that cannot reach the file is logged and kept in memory (reads see it)
// until a later write gets it onto the disk.
class KeyValueStore {
public:
    using Value = std::variant<int, bool, std::string>;
    // Whether writes reach the file: yes; no, the file is read-only (its entries are read); no, the
    // file could not be opened at all (locked by another process, or no folder to create it in).
    enum class Saving { On, ReadOnly, Off };

    KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    // Opens (creating when needed) the store at path. Returns false when nothing will be saved
    // (read-only or not opened); the store then still answers reads and keeps writes in memory.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    Saving saving() const { return saving_; }
    const std::string& path() const { return path_; }
    // How long open waits for another process to let go of the file, in all (default 2 s).
    void setBusyWait(int milliseconds) { busyWaitMs_ = milliseconds; }
    // Caps the file at this many pages, as a full disk would (tests).
    void setPageLimit(int pages);
    // Called after each entry is written inside its transaction (with its key) and after each
    // commit (with an empty key): where a crash test stops the process.
    void setWriteHook(std::function<void(const std::string& key)> hook) { writeHook_ = std::move(hook); }
    // Writes kept in memory because the file did not take them.
    size_t pendingWrites() const { return pending_.size(); }

    int getInt(const std::string& key, int fallback = 0) const;
    bool getBool(const std::string& key, bool fallback = false) const;
    std::string getText(const std::string& key, const std::string& fallback = "") const;
    void setInt(const std::string& key, int value);
    void setBool(const std::string& key, bool value);
    void setText(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    // Every entry, for dumps and tests.
    std::map<std::string, Value> all() const;

    // Groups the writes made while it lives into one transaction, committed when the outermost
    // batch ends: a process killed midway leaves all of them or none. The commit is then synced to
    // the disk aside, so that the caller's frame does not wait for the disk (which can take most of
    // a second on a busy one); closing the store waits for that sync.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore& store_;
    };

private:
    struct Entry {
        std::string type, value;
    };
    enum class Opened { Ok, NotAStore, Busy, ReadOnly, Failed };

    Opened openFile(int flags, const std::string& name);
    Opened verify(bool writable);
    Opened notAStore(const std::string& why);
    void moveAside(const std::string& why);
    bool openReadOnly();
    void write(const std::string& key, std::optional<Entry> entry);
    bool flush(bool durable);
    // The error of the transaction that failed, empty when every pending write is in the file.
    std::string flushEntries();
    std::optional<Entry> read(const std::string& key) const;
    // The statement for `sql` (one of a few constant texts), prepared the first time it is asked
    // for with this file open and kept: preparing one cost most of a write. Null when it cannot
    // be prepared. Reset it when done (see Statement in the source).
    sqlite3_stmt* statement(const char* sql) const;
    void finalizeStatements();

    sqlite3* db_ = nullptr;
    mutable std::vector<std::pair<const char*, sqlite3_stmt*>> statements_;
    std::string path_;
    Saving saving_ = Saving::Off;
    int busyWaitMs_ = 2000;
    int batchDepth_ = 0;
    bool toldNotSaving_ = false;
    std::string notAStoreWhy_;
    std::function<void(const std::string&)> writeHook_;
    // Writes not yet in the file; an empty entry is a removal.
    std::map<std::string, std::optional<Entry>> pending_;
    std::unique_ptr<DiskSync> sync_; // of the store's log, while it is open for writing
};

} // namespace stage
