/*
 * Throws a row of stars from one corner, each on its own random curve, and leaves their removal to
 * their actions.
 */
#include "level/StarBurst.h"
#include "level/PlayKit.h"

#include "stage/actions/Actions.h"
#include "stage/scene/Sprite.h"
#include "ui/View.h"

#include <string>

using namespace stage;

namespace StarBurst {

void fire(Node* parent, int z, const Corner& corner, float fadeSeconds) {
    if (!parent) return;
    const float W = View::width();
    // The lowest landing height: a view 640 high gives 240 - 50 = 190, so stars end between 190
    // and 290.
    const int landing = int(View::height() * 3 / 8 - 50);
    for (int k = 80; k <= 1440; k += 80) {
        auto* star = Sprite::createWithFrame("star" + std::to_string(Chance::below(5) + 1) + ".png");
        if (!star) return;
        // Each control point draws its own sideways jitter and its own reach into the screen.
        auto control = [&] {
            const int a = Chance::below(21), b = Chance::below(250);
            // Both control points stay near the starting edge: from the left, k = 80 gives -15 to
            // 5 and k = 1440 gives 325 to 345.
            const float x = corner.fromRight ? W - (k / 4 - a) - 15 : float(k / 4 - a - 15);
            return Vec2(x, corner.fromTop ? corner.y - b + 20 : corner.y + b + 20);
        };
        const Vec2 c1 = control(), c2 = control();
        const Vec2 end{corner.fromRight ? W - k : float(k), float(landing + Chance::below(101))};
        star->setPosition(corner.x, corner.y);
        star->setVisible(false);
        auto* path = EaseOut::create(BezierTo::create(1.0f, c1, c2, end), 2);
        // Spawn lasts as long as its longer part, so a fade under one second still waits for the
        // path before removal.
        star->runAction(Sequence::create(Show::create(), Spawn::create(path, FadeOut::create(fadeSeconds)),
                                         RemoveSelf::create()));
        parent->addChild(star, z);
    }
}

} // namespace StarBurst
