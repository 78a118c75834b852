// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"

#include "controls/KTBaseSheet.h"
#include "platform/toolkit/TouchBar.h"

#include <QCloseEvent>

KTBaseSheetWindow::KTBaseSheetWindow(QWidget* parent)
    : QDialog(parent, Qt::Sheet)
{
}

TouchBar* KTBaseSheetWindow::touchBar() const { return m_baseSheet ? m_baseSheet->touchBar() : nullptr; }

QObject* KTBaseSheetWindow::touchBarObject() const { return touchBar(); }

void KTBaseSheetWindow::setSheetViews(QWidget* header, QWidget* content)
{
    m_header = header;
    m_content = content;
    layoutViews();
}

void KTBaseSheetWindow::layoutViews()
{
    const int headerHeight = m_header ? KTBaseSheet::HeaderHeight : 0;
    if (m_header)
        m_header->setGeometry(0, 0, width(), headerHeight);
    if (m_content)
        m_content->setGeometry(0, headerHeight, width(), qMax(0, height() - headerHeight));
}

void KTBaseSheetWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutViews();
}

void KTBaseSheetWindow::endSheet()
{
    m_ending = true;
    QDialog::done(QDialog::Accepted);
    hide();
    m_ending = false;
}

void KTBaseSheetWindow::reject()
{
    // Escape: the sheet cancels the proper way (closing, torn down and released).
    if (m_baseSheet && !m_ending && m_baseSheet->isOpen())
        m_baseSheet->cancelOperation();
    else
        QDialog::reject();
}

void KTBaseSheetWindow::closeEvent(QCloseEvent* event)
{
    if (m_baseSheet && !m_ending && m_baseSheet->isOpen()) {
        QPointer<KTBaseSheet> sheet = m_baseSheet;
        sheet->cancelOperation();
        // A sheet that stopped work instead of closing stays on screen.
        if (sheet && sheet->isOpen())
            event->ignore();
        else
            event->accept();
        return;
    }
    QDialog::closeEvent(event);
}
