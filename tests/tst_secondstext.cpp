// SPDX-FileCopyrightText: 2026 The Rukatto authors
// SPDX-License-Identifier: GPL-3.0-or-later

// The seconds that the settings panel's value labels show.
#include "SecondsText.h"

#include <QLocale>
#include <QTest>

// Checks the text that secondsText() makes from milliseconds and a number of decimals. Each data
// row names a locale, which valueLabels() makes the process-wide default before it compares the
// result with the row's text. As that default outlives a row, cleanup() puts the C locale back
// after each one.
class TestSecondsText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void valueLabels_data();
    void valueLabels();
};

void TestSecondsText::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void TestSecondsText::valueLabels_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("text");
    // clang-format off
    const struct
    {
        // Halves round up: 1250 ms with one decimal is 1.3, where rounding to even would give 1.2,
        // and 150 ms is 0.2 although the double 0.15 lies just below the half.
        int ms, decimals;
        const char *dot;
        const char *comma;
    } rows[] = {
        {10000, 0, "10", "10"},     {3000, 0, "3", "3"},         {10500, 0, "11", "11"},
        {60000, 0, "60", "60"},     {3499, 0, "3", "3"},         {3000, 1, "3.0", "3,0"},
        {1250, 1, "1.3", "1,3"},    {150, 1, "0.2", "0,2"},      {10000, 1, "10.0", "10,0"},
        {100, 1, "0.1", "0,1"},     {1249, 1, "1.2", "1,2"},     {65535, 1, "65.5", "65,5"},
        {0, 1, "0.0", "0,0"},       {65535, 0, "66", "66"},
    };
    // clang-format on
    for (const auto &row : rows) {
        QTest::addRow("%d ms, %d decimals", row.ms, row.decimals) << "C" << row.ms << row.decimals << row.dot;
        // Same numbers again; without decimals both texts are equal, as there is no separator.
        QTest::addRow("%d ms, %d decimals, de", row.ms, row.decimals) << "de_DE" << row.ms << row.decimals << row.comma;
    }
    // Digits stay ASCII where the locale writes its own; only the separator
    // is taken from it.
    QTest::newRow("10000 ms, 0 decimals, ar") << "ar_EG" << 10000 << 0 << "10";
    QTest::newRow("3000 ms, 1 decimal, ar") << "ar_EG" << 3000 << 1 << "3\u066B0";
    QTest::newRow("500 ms, 1 decimal, fa") << "fa_IR" << 500 << 1 << "0\u066B5";
    QTest::newRow("1250 ms, 1 decimal, hi") << "hi_IN" << 1250 << 1 << "1.3";
}

void TestSecondsText::valueLabels()
{
    QFETCH(QString, locale);
    QFETCH(int, ms);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    // Must come before the call: secondsText() is passed no locale.
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(secondsText(ms, decimals), text);
}

QTEST_GUILESS_MAIN(TestSecondsText)
#include "tst_secondstext.moc"
