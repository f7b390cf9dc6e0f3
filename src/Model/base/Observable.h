#pragma once

#include <QObject>

#include <type_traits>
#include <utility>

// A model object whose fields the views observe, one change signal a field.
class Observable : public QObject {
protected:
    using QObject::QObject;

    // Value types: notify only when the value changes.
    template <typename T, typename Owner>
    void assign(T& field, std::type_identity_t<T> value, void (Owner::*changed)())
    {
        if (field == value)
            return;
        field = std::move(value);
        Q_EMIT(static_cast<Owner*>(this)->*changed)();
    }
    // Reference-holding types: every assignment notifies.
    template <typename T, typename Owner>
    void replace(T& field, std::type_identity_t<T> value, void (Owner::*changed)())
    {
        field = std::move(value);
        Q_EMIT(static_cast<Owner*>(this)->*changed)();
    }
};
