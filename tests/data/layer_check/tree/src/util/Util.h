/*
 * Defines an empty type and includes nothing but base/Base.h.
 */
#pragma once
#include "base/Base.h"
struct Util {};
