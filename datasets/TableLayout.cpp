/*
 * Picks a data set's table layout from its model name, without a meter object.
 */
#include "datasets/TableLayout.h"

TableConfig DefaultTableLayout(const QString& deviceName) {
    return MeterModels::tableConfig(MeterModels::isClavo55(deviceName));
}
