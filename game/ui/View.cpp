#include "ui/View.h"

#include "stage/runtime/Stage.h"

namespace View {

stage::Size size() {
    return stage::Stage::get().getVisibleSize();
}

float width() {
    return size().width;
}

float height() {
    return size().height;
}

} // namespace View
