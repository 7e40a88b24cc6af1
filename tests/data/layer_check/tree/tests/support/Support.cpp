#include "Support.h"
#include "base/Base.h"
