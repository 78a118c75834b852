// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class KTBaseSheet;

// Told when a sheet is about to close. A delegate that is a QObject may instead have a
// slot or invokable named sheetWillClose.
class KTBaseSheetDelegate {
public:
    virtual ~KTBaseSheetDelegate() = default;
    virtual void sheetWillClose(KTBaseSheet* sheet) = 0;
};
