/*
 * Links a widget to its window handle through a dynamic property on the widget itself, so a lookup
 * scans the application's widgets and there is no separate table to keep in step.
 */
#include "platform/ui/window_widget.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

namespace ui {
namespace {
constexpr const char* kHandleProperty = "wavory_hwnd";
} // namespace

void setWindowWidget(HWND hwnd, QWidget* widget)
{
    if (!widget)
        return;
    // Setting an invalid QVariant removes a dynamic property.
    widget->setProperty(kHandleProperty, hwnd ? QVariant::fromValue(reinterpret_cast<quintptr>(hwnd)) : QVariant());
}

QWidget* widgetFromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    const quintptr wanted = reinterpret_cast<quintptr>(hwnd);
    for (QWidget* widget : QApplication::allWidgets()) {
        const QVariant mark = widget->property(kHandleProperty);
        if (mark.isValid() && mark.value<quintptr>() == wanted)
            return widget;
    }
    return nullptr;
}

} // namespace ui
