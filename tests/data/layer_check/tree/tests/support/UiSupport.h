#pragma once
#include "Support.h"
#include "ui/Ui.h"
