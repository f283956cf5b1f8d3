#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace stage {

class Node;

// JSON views of the running game for scripts and tests. Keys come out sorted, numbers rounded to
// three decimals, so the same run gives the same text byte for byte.
nlohmann::json dumpTree(const Node* root);
nlohmann::json dumpStore();
nlohmann::json dumpAudio();
nlohmann::json dumpHost();

// The game adds dumps of its own ("model") under a name.
void registerDump(const std::string& name, std::function<nlohmann::json()> dump);
// Any dump by name: tree, store, audio, host or a registered one. Null when unknown.
nlohmann::json dumpByName(const std::string& name, bool& known);

} // namespace stage
