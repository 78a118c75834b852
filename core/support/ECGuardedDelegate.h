// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

// A delegate that is not owned. One that is also a QObject is watched, so that it is never
// called once destroyed; any other must outlive its caller.
template <class Delegate> class ECGuardedDelegate {
public:
    void set(Delegate* delegate)
    {
        m_delegate = delegate;
        m_object = dynamic_cast<QObject*>(delegate);
        m_isObject = m_object != nullptr;
    }
    // The delegate as set, even one since destroyed.
    Delegate* pointer() const { return m_delegate; }
    // The delegate to call, or nullptr.
    Delegate* live() const { return m_delegate && (!m_isObject || m_object) ? m_delegate : nullptr; }

private:
    Delegate* m_delegate = nullptr;
    QPointer<QObject> m_object;
    bool m_isObject = false;
};
