// How a control gets its own interface for screen readers.
#pragma once

#include <QAccessible>

namespace accessible {

// Screen readers see every control of class `Control` through `Interface`, made from a
// `Control *`. Qt keeps each factory it is given for good, so the first control made installs
// it and later ones find it there.
template <class Control, class Interface>
void installOnce() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString &, QObject *object) -> QAccessibleInterface * {
            auto *control = qobject_cast<Control *>(object);
            return control ? new Interface(control) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace accessible
