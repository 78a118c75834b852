// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The replay drivers' watch on single inputs: each input's time is measured, the slowest are
// remembered, printed at the end and, when asked, written out so that they can join the
// corpus. The report never fails the run: what one input costs depends on the machine (a page
// fault is cheap on one and dear on the next), so a hang is left to the test's own timeout and
// speed is held in the kernel's counts by bench/costs.sh.
//
// The time is the processor time of this thread, not the wall clock: the reader and the
// importer do their work on the calling thread, and under a busy machine the wall clock
// also counts the time other programs had the core.

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <ctime>

class FuzzSlowestInputs {
public:
    explicit FuzzSlowestInputs(const char* program, qsizetype kept = 5)
        : m_program(program)
        , m_kept(kept)
    {
    }

    static double threadSeconds()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
    }

    // Runs one input through work and remembers it when it is among the slowest.
    template <class Work> void measure(const QByteArray& input, const QString& name, Work&& work)
    {
        const double start = threadSeconds();
        work(input);
        const double seconds = threadSeconds() - start;
        if (m_slowest.size() < m_kept || seconds > m_slowest.constLast().seconds) {
            m_slowest.append({ seconds, name, input });
            std::sort(m_slowest.begin(), m_slowest.end(),
                      [](const Entry& a, const Entry& b) { return a.seconds > b.seconds; });
            if (m_slowest.size() > m_kept)
                m_slowest.removeLast();
        }
    }

    // Prints the slowest inputs and writes them to folder (when given) under the name of their
    // hash.
    void report(const QString& folder, const QString& suffix) const
    {
        for (const Entry& entry : m_slowest)
            std::printf("%s: slowest input %s: %.3f s of processor time\n", m_program, qPrintable(entry.name),
                        entry.seconds);
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            for (const Entry& entry : m_slowest) {
                const QString hash
                    = QString::fromLatin1(QCryptographicHash::hash(entry.input, QCryptographicHash::Sha1).toHex());
                QFile file(QDir(folder).filePath(hash + suffix));
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write(entry.input);
            }
        }
    }

private:
    struct Entry {
        double seconds = 0;
        QString name;
        QByteArray input;
    };
    const char* m_program;
    qsizetype m_kept;
    QList<Entry> m_slowest;
};
