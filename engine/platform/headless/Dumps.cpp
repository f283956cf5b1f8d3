/*
 * Builds JSON snapshots of the stage: its node tree, its stored values and the audio and host
 * calls recorded so far. Callers with only a name go through dumpByName, which tries the four
 * built-in names and then the registry that registerDump fills. The state is read afresh at each
 * request, so a dump shows the moment it was asked for.
 */
#include "stage/platform/headless/Dumps.h"
#include "stage/audio/null/NullAudio.h"
#include "stage/host/HostBridge.h"
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"
#include "stage/store/KeyValueStore.h"

#include <cmath>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>

using nlohmann::json;

namespace stage {

namespace {

// The map is built on first use, so registerDump works even from a static initialiser in another
// source file, whatever order those run in.
std::map<std::string, std::function<json()>>& registry() {
    static std::map<std::string, std::function<json()>> dumps;
    return dumps;
}

// Whole values come out as integers: 1.0004 gives 1, 0.12345 gives 0.123 and -0.0001 gives 0. The
// 1e9 bound keeps the cast within int64_t; infinity and NaN stay doubles, which the JSON library
// prints as null.
json num(float v) {
    double r = std::round(double(v) * 1000) / 1000;
    if (r == 0) r = 0; // no "-0.0"
    if (r == std::floor(r) && std::fabs(r) < 1e9) return json(int64_t(r));
    return json(r);
}

std::string className(const Node* node) {
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it
    // fails, the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && out ? out.get() : mangled;
}

json hostArg(const HostArg& a) {
    return std::visit([](const auto& v) { return json(v); }, a);
}

} // namespace

// Recurses through the children in getChildren order. A null root gives JSON null, which is what
// dumpByName returns when there is no running scene.
json dumpTree(const Node* root) {
    if (!root) return nullptr;
    Vec2 p = root->getPosition(), a = root->getAnchorPoint();
    Size s = root->getContentSize();
    Color3 c = root->getColor();
    // The content rectangle carried through the node-to-world transform. "box" and its centre
    // "world" come from this, while "pos" is the node's own position, unconverted.
    Rect box = root->nodeToWorldTransform().applyRect({0, 0, s.width, s.height});
    json j = {
        {"class", className(root)},
        {"tag", root->getTag()},
        {"z", root->getLocalZOrder()},
        {"pos", {num(p.x), num(p.y)}},
        {"anchor", {num(a.x), num(a.y)}},
        {"size", {num(s.width), num(s.height)}},
        {"scale", {num(root->getScaleX()), num(root->getScaleY())}},
        {"rotation", num(root->getRotation())},
        {"visible", root->isVisible()},
        {"opacity", root->getOpacity()},
        {"color", {c.r, c.g, c.b}},
        {"box", {num(box.minX()), num(box.minY()), num(box.size.width), num(box.size.height)}},
        {"world", {num(box.midX()), num(box.midY())}},
        {"running", root->isRunning()},
        {"paused", root->isPaused()},
    };
    std::string frame = root->describeFrame(), text;
    if (!frame.empty()) j["frame"] = frame;
    // The return value decides whether the key appears, so an empty text can still be written,
    // unlike an empty frame name.
    if (root->describeText(text)) j["text"] = text;
    json children = json::array();
    for (const auto& child : root->getChildren())
        children.push_back(dumpTree(child.get()));
    j["children"] = children;
    return j;
}

// The last branch takes whatever is neither int nor bool as a string. A new value type in the
// store needs its own branch here, or std::get throws.
json dumpStore() {
    json out = json::object();
    for (const auto& [key, value] : Stage::get().store().all()) {
        if (auto* i = std::get_if<int>(&value))
            out[key] = {{"type", "int"}, {"value", *i}};
        else if (auto* b = std::get_if<bool>(&value))
            out[key] = {{"type", "bool"}, {"value", *b}};
        else
            out[key] = {{"type", "text"}, {"value", std::get<std::string>(value)}};
    }
    return out;
}

json dumpAudio() {
    json out = json::array();
    // Only NullAudio keeps a list of calls. With another audio backend the dump is an empty array,
    // not an error.
    auto* null = dynamic_cast<NullAudio*>(&Stage::get().audio());
    if (!null) return out;
    for (const auto& c : null->calls()) {
        json j = {{"frame", c.frame}, {"call", c.call}};
        if (!c.file.empty()) j["file"] = c.file;
        if (c.call == "playEffect" || c.call == "playMusic") j["loop"] = c.loop;
        // An id of 0 and a negative volume count as absent and are left out; a volume of 0 is
        // written.
        if (c.id) j["id"] = c.id;
        if (c.volume >= 0) j["volume"] = num(c.volume);
        out.push_back(j);
    }
    return out;
}

json dumpHost() {
    json out = json::array();
    for (const auto& c : Stage::get().host().calls()) {
        json args = json::array();
        for (const auto& a : c.args)
            args.push_back(hostArg(a));
        out.push_back({{"frame", c.frame},
                       {"call", c.method},
                       {"signature", c.signature},
                       {"args", args},
                       {"found", c.found}});
    }
    return out;
}

// Registering a name again replaces the earlier dump. One named tree, store, audio or host is
// never reached through dumpByName, which tests those first.
void registerDump(const std::string& name, std::function<json()> dump) {
    registry()[name] = std::move(dump);
}

// The known flag tells an unknown name from a dump that is itself null, such as the tree without a
// scene.
json dumpByName(const std::string& name, bool& known) {
    known = true;
    if (name == "tree") return dumpTree(Stage::get().getRunningScene());
    if (name == "store") return dumpStore();
    if (name == "audio") return dumpAudio();
    if (name == "host") return dumpHost();
    auto it = registry().find(name);
    if (it != registry().end()) return it->second();
    known = false;
    return nullptr;
}

} // namespace stage
