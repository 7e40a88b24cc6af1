#include "UiFixture.h"
#include "support/UiSupport.h"
