/*
 * Checks a node's bounding box around its default centre anchor, as placed, scaled and turned.
 */
#include "stage/runtime/Stage.h"
#include "stage/scene/Scene.h"

#include <gtest/gtest.h>

using namespace stage;

TEST(Node, BoundingBoxUnderRotationScaleAndAnchor) {
    Node* n = Node::create();
    n->setContentSize({100, 50});
    n->setPosition(200, 300);
    EXPECT_EQ(n->boundingBox(), Rect(150, 275, 100, 50));
    n->setScale(2);
    EXPECT_EQ(n->boundingBox(), Rect(100, 250, 200, 100));
    n->setScale(1);
    // A quarter turn swaps the sides to 50 by 100 around (200, 300), so the low corner is (175,
    // 250).
    n->setRotation(90);
    Rect r = n->boundingBox();
    EXPECT_NEAR(r.minX(), 175, 1e-3);
    EXPECT_NEAR(r.minY(), 250, 1e-3);
    EXPECT_NEAR(r.size.width, 50, 1e-3);
    EXPECT_NEAR(r.size.height, 100, 1e-3);
    AutoreleasePool::current().drain();
}
