#pragma once

// Every timed action in one include.
#include "stage/actions/Animate.h"
#include "stage/actions/Composite.h"
#include "stage/actions/Ease.h"
#include "stage/actions/Instant.h"
#include "stage/actions/Interval.h"
#include "stage/actions/Look.h"
#include "stage/actions/Motion.h"
