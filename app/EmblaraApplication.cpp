// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EmblaraApplication.h"

#include <QApplication>

namespace EmblaraApplication {

QMainWindow* createMainWindow()
{
    auto* window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Emblara"));
    window->resize(1200, 800);
    return window;
}

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Emblara"));
    QApplication::setOrganizationName(QStringLiteral("Emblara"));
    QApplication::setApplicationVersion(QStringLiteral("4.0"));
    createMainWindow()->show();
    return app.exec();
}

}
