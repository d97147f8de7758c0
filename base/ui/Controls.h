#pragma once
// Windows build their controls by their design names, so tests and readers find them by
// objectName; places and sizes come in twips as the designs give them.
#include "base/ui/Twips.h"

#include <QWidget>

template <class Control> Control* NewControl(QWidget* parent, const char* name) {
    auto* control = new Control(parent);
    control->setObjectName(QLatin1String(name));
    return control;
}

template <class Control>
Control* NewControl(QWidget* parent, const char* name, int left, int top, int width, int height) {
    Control* control = NewControl<Control>(parent, name);
    control->setGeometry(Twips::toRect(left, top, width, height));
    return control;
}
