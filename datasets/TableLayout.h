#pragma once
// How the data-set classes learn the table layout of a data set's meter model, and how they let
// the window system breathe during a long walk. Both are handed in, so these classes work without
// the application's meter object (tests, the benchmark) and the window hands in its own.
#include "meter/MeterModels.h"

#include <functional>

// The layout for a data set's model name; a layout with no columns means failure.
using TableLayoutFn = std::function<TableConfig(const QString& deviceName)>;
// Called once per record cut (may be empty).
using YieldFn = std::function<void()>;
// Tells whether a model name belongs to the turbidimeter family.
using IsTurbidimeterFn = std::function<bool(const QString& deviceName)>;

// The layout when no meter object is at hand: a name is judged by the model table, and the empty
// name counts as "no meter online" (photometer), as the meter object does while offline.
TableConfig DefaultTableLayout(const QString& deviceName);
