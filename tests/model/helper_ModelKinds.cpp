// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

// Adds the test object kind to the registry during static initialization, before main runs, and
// turns a list of objects into comparable text.
static const bool registeredTestBox
    = ECBaseObject::registerKind<TestBoxObject>(QStringLiteral("Test Box"), QSizeF(80, 40));

TestBoxObject::TestBoxObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
    (void)registeredTestBox;
}

QString orderOf(const QList<ECBaseObject*>& objects)
{
    QStringList names;
    for (ECBaseObject* object : objects)
        names.append(object->userName());
    return names.join(QLatin1Char(' '));
}
