#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>

struct sqlite3;

namespace stage {

// Typed key-value entries (int, bool, text) in one SQLite file. Every set is committed before it
// returns; reads fall back to the caller's default. A file that cannot be read as a store is moved
// aside (never overwritten) and a fresh one is started.
class KeyValueStore {
public:
    using Value = std::variant<int, bool, std::string>;

    KeyValueStore() = default;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    // Opens (creating when needed) the store at path. Returns false only when no store can be had.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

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

private:
    bool openFile();
    void write(const std::string& key, const char* type, const std::string& value);
    bool read(const std::string& key, std::string& type, std::string& value) const;

    sqlite3* db_ = nullptr;
    std::string path_;
};

} // namespace stage
