#include "app/Screens.h"

// One line per screen class; a class registers the scene factory it offers.
void registerAllScreens() {}
