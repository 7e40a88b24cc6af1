#include "app/App.h"
#include "../ui/UiFixture.h"
#include "support/UiSupport.h"
