#include "model/Model.h"
#include <model/sub/Sub.h>
#include "support/Support.h"
#include "../base/BaseFixture.h"
#include <vector>
