#include "BaseFixture.h"
#include "support/Support.h"
