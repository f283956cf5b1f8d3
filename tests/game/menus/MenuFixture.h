#pragma once

#include "support/GameHarness.h"

#include "menus/Orderloom.h"
#include "state/DataModel.h"
#include "state/SaveSlots.h"
#include "ui/Screens.h"

#include "stage/runtime/Stage.h"
#include "stage/scene/BitmapLabel.h"
#include "stage/scene/Scene.h"

#include <functional>
#include <string>
#include <vector>

// The main menu after start-up, with helpers to reach its buttons and panels.
class MenuTest : public GameHarness {
protected:
    // A new installation, for tables of cases that each start the game afresh.
    void restart() {
        TearDown();
        SetUp();
    }

    Orderloom* menu() const { return running<Orderloom>(); }
    stage::Node* exitDialog() const {
        return menu() ? menu()->getChildByTag(Orderloom::kExitDialog) : nullptr;
    }

    // An installation that has already run once, holding these slots.
    void storeSlots(const std::vector<std::pair<int, int>>& slots) {
        store().setBool("isXMLFileExist", true);
        for (auto [slot, value] : slots)
            store().setText(slotKey(slot), std::to_string(value));
    }

    // The labels of the main menu's panels, in drawing order.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        scene()->walkInDrawOrder([&](stage::Node* n) {
            if (auto* label = dynamic_cast<stage::BitmapLabel*>(n)) out.push_back(label->getString());
        });
        return out;
    }

    int countCalls(const std::string& call) const {
        int n = 0;
        for (const auto& c : audioCalls())
            n += c.call == call;
        return n;
    }

    // A stand-in for a screen that other code builds.
    static void offerScreen(Screen screen, const std::string& name) {
        Screens::add(screen, [name] {
            stage::Scene* s = stage::Scene::create();
            s->setName(name);
            return s;
        });
    }
};
