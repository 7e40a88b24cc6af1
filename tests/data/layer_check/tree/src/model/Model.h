#pragma once
#include "base/Base.h"
#include <base/Base.h>
#include "../base/Base.h"
#include "sub/Sub.h"
#include <vector>
#include <juce_core/juce_core.h>
struct Model {};
