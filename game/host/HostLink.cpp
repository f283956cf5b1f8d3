/*
 * Carries calls between the game and its host application in both directions. install registers
 * handle, which sorts incoming calls by name and passes them to the version text, DataImport or
 * DataModel. The outgoing functions all go through call, which adds the activity's name. Their
 * method names and signatures have to agree with the list in methods(), against which a host can
 * check them.
 */
#include "host/HostLink.h"

#include "state/DataImport.h"
#include "state/DataModel.h"
#include "state/TextNumber.h"

#include "stage/base/Log.h"
#include "stage/runtime/Stage.h"

namespace HostLink {

namespace {

std::string version;

// Reads argument i as a number whatever its type: a missing one counts as 0, a bool as 1 or 0, and
// text is parsed.
int argInt(const std::vector<stage::HostArg>& args, size_t i) {
    if (i >= args.size()) return 0;
    if (auto* n = std::get_if<int>(&args[i])) return *n;
    if (auto* b = std::get_if<bool>(&args[i])) return *b ? 1 : 0;
    return readTextInt(std::get<std::string>(args[i])).value;
}

std::string argText(const std::vector<stage::HostArg>& args, size_t i) {
    if (i >= args.size()) return {};
    if (auto* s = std::get_if<std::string>(&args[i])) return *s;
    if (auto* b = std::get_if<bool>(&args[i])) return *b ? "true" : "false";
    return std::to_string(std::get<int>(args[i]));
}

// At most n bytes, never cutting a UTF-8 character in two.
std::string cutUtf8(const std::string& text, size_t n) {
    if (text.size() <= n) return text;
    size_t end = n;
    // text[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx), the
    // cut would split a character, so it moves back. For "aé" (bytes 61 C3 A9) and n = 2 it moves
    // from A9 to C3 and leaves "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void call(const std::string& method, const std::string& signature, const std::vector<stage::HostArg>& args) {
    // A host without the method simply skips the call.
    stage::Stage::get().host().callStatic(kActivity, method, signature, args);
}

} // namespace

void install() {
    stage::Stage::get().host().setInboundHandler(handle);
}

void handle(const std::string& method, const std::vector<stage::HostArg>& args) {
    if (method == "SendVersion") {
        // The first argument is the host's version code, which the game does not use.
        version = argText(args, args.size() > 1 ? 1 : 0);
    } else if (method == "SendVersionResource") {
        DataImport::setResourceDirectory(argText(args, 0));
    } else if (method == "JavaReturnCode") {
        DataModel::getInstance()->JavaReturn(argInt(args, 0), argText(args, 1));
    } else {
        stage::logWarning("the host called " + method + ", which the game does not know");
    }
}

const std::vector<stage::HostMethod>& methods() {
    static const std::vector<stage::HostMethod> all{
        {kActivity, "getAppVersion", "()V"},
        {kActivity, "JavaCmd", "(ILjava/lang/String;)V"},
        {kActivity, "talkingDataUnlock", "(I)V"},
        {kActivity, "talkingDataStar", "(Ljava/lang/String;I)V"},
    };
    return all;
}

// Empty until the host has sent SendVersion.
const std::string& versionText() {
    return version;
}

void requestAppVersion() {
    call("getAppVersion", "()V", {});
}

void JavaCmd(int code, const std::string& text) {
    call("JavaCmd", "(ILjava/lang/String;)V", {code, text});
}

void GameTalkingData(int level) {
    call("talkingDataUnlock", "(I)V", {level});
}

void GameTalkingDataStar(int level, const std::string& label) {
    // The host method takes the label first and the level second, the reverse of this function's
    // parameters.
    call("talkingDataStar", "(Ljava/lang/String;I)V", {cutUtf8(label, kMaxLabelBytes), level});
}

void reset() {
    version.clear();
}

} // namespace HostLink
