// What a keystroke and a load cost against the floor: reading, converting and formatting the
// 6561 numbers of the 81x81 square with no grid at all.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/catalog.h"
#include "forms/squareform.h"
#include "platform/flexgrid.h"
#include "platform/form.h"
#include "platform/numbertext.h"
#include "square/composition.h"

namespace {

void settle() {
    for (int i = 0; i < 2; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

SquareForm *openSquare(int dimension) {
    if (SquareForm *form = catalog::squareForm(dimension)) return form;
    catalog::showSquareForm(dimension);
    settle();
    return catalog::squareForm(dimension);
}

QLineEdit *numOf(SquareForm *form) {
    return form->findChild<QLineEdit *>(QStringLiteral("Num"));
}
FlexGrid *gridOf(QWidget *form, const char *name = "grdGrid") {
    return form->findChild<FlexGrid *>(QString::fromLatin1(name));
}

// Texts a user might type one after the other; every one is a full rewrite.
const QString kTyped[] = {QStringLiteral("1"),   QStringLiteral("12"),  QStringLiteral("123"),
                          QStringLiteral("-45"), QStringLiteral("2.5"), QStringLiteral("1000")};

// A pasted text of 100 000 characters, and its twin, so that every keystroke is a change.
const QString &longText(std::size_t k) {
    static const QString texts[] = {QString(99999, QLatin1Char('0')) + QLatin1Char('5'),
                                    QString(99999, QLatin1Char('0')) + QLatin1Char('6')};
    return texts[k % 2];
}

void floor(benchmark::State &state) {
    SquareForm *form = openSquare(4);
    QLineEdit *num = numOf(form);
    const square::OffsetTable table(4);
    std::vector<numtext::Text> texts(81 * 81);
    std::size_t k = 0;
    for (auto _ : state) {
        num->blockSignals(true);
        num->setText(kTyped[k++ % std::size(kTyped)]);
        num->blockSignals(false);
        for (int r = 0; r < 81; ++r)
            for (int c = 0; c < 81; ++c)
                texts[std::size_t(r * 81 + c)] =
                    numtext::format(numtext::toNumber(num->text()) + table.at(r, c));
        benchmark::DoNotOptimize(texts.data());
    }
}

// Centres with a fraction: most cells of the 81x81 square are too wide and drawn narrower.
const QString kTypedFraction[] = {QStringLiteral("-2.5"), QStringLiteral("-2.25"),
                                  QStringLiteral("-3.5"), QStringLiteral("1.75")};

template <std::size_t N>
void keystroke(benchmark::State &state, int dimension, const QString (&typed)[N]) {
    SquareForm *form = openSquare(dimension);
    QLineEdit *num = numOf(form);
    FlexGrid *grid = gridOf(form);
    std::size_t k = 0;
    for (auto _ : state) {
        num->setText(typed[k++ % N]);
        grid->viewport()->repaint();
    }
    settle();
}

void keystroke81(benchmark::State &state) {
    keystroke(state, 4, kTyped);
}
void keystroke81frac(benchmark::State &state) {
    keystroke(state, 4, kTypedFraction);
}
// The two halves of a keystroke.
void paint81(benchmark::State &state) {
    FlexGrid *grid = gridOf(openSquare(4));
    for (auto _ : state) grid->viewport()->repaint();
}
void rewrite81(benchmark::State &state) {
    QLineEdit *num = numOf(openSquare(4));
    std::size_t k = 0;
    for (auto _ : state) num->setText(kTyped[k++ % std::size(kTyped)]);
}
BENCHMARK(paint81)->Unit(benchmark::kMicrosecond);
BENCHMARK(rewrite81)->Unit(benchmark::kMicrosecond);
void keystroke27(benchmark::State &state) {
    keystroke(state, 3, kTyped);
}
// The keystroke with a long text in Num: the Change handler converts it once for all the cells,
// then the grid repaints. The text box's own share, taking and painting the long text, is paid
// untimed here and measured once, in numLong.
void keystroke81long(benchmark::State &state) {
    SquareForm *form = openSquare(4);
    QLineEdit *num = numOf(form);
    FlexGrid *grid = gridOf(form);
    std::size_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        num->blockSignals(true);
        num->setText(longText(k++));
        num->blockSignals(false);
        num->repaint();
        state.ResumeTiming();
        emit num->textChanged(num->text());
        grid->viewport()->repaint();
    }
    num->setText(QStringLiteral("0"));
    settle();
}
// Its share that is the QLineEdit's own: taking the long text and painting it, no Change handler.
void numLong(benchmark::State &state) {
    QLineEdit *num = numOf(openSquare(4));
    std::size_t k = 0;
    for (auto _ : state) {
        num->blockSignals(true);
        num->setText(longText(k++));
        num->blockSignals(false);
        num->repaint();
    }
    num->setText(QStringLiteral("0"));
    settle();
}

// The window's first exposure, which paints all of it, and the grids' first announcements.
void firstPaint(QWidget *form) {
    QCoreApplication::processEvents();
    if (!form->windowHandle()->isExposed())
        std::fprintf(stderr, "%s was not painted\n", qPrintable(form->objectName()));
}

void load81(benchmark::State &state) {
    Forms::instance().endProgram();
    settle();
    for (auto _ : state) {
        catalog::showSquareForm(4);
        SquareForm *form = catalog::squareForm(4);
        firstPaint(form);
        state.PauseTiming();
        Forms::instance().unload(form);
        settle();
        state.ResumeTiming();
    }
}

// `prepare` runs untimed before each load.
void loadView(benchmark::State &state, const char *name, void (*show)(SquareForm *),
              const std::function<void(SquareForm *, std::size_t)> &prepare = {}) {
    SquareForm *form = openSquare(4);
    std::size_t k = 0;
    for (auto _ : state) {
        if (prepare) {
            state.PauseTiming();
            prepare(form, k++);
            state.ResumeTiming();
        }
        show(form);
        Form *view = Forms::instance().find(QString::fromLatin1(name));
        firstPaint(view);
        state.PauseTiming();
        view->close();
        settle();
        state.ResumeTiming();
    }
}

void loadMod81(benchmark::State &state) {
    loadView(state, "frmMod4", catalog::showResidueTable);
}
void loadMedian81(benchmark::State &state) {
    loadView(state, "frmMedian4", catalog::showSymmetricView);
}
void loadMod81long(benchmark::State &state) {
    loadView(state, "frmMod4", catalog::showResidueTable, [](SquareForm *form, std::size_t k) {
        // A text the square has not converted yet, so the load converts it itself.
        QLineEdit *num = numOf(form);
        num->blockSignals(true);
        num->setText(longText(k));
        num->blockSignals(false);
        settle();
    });
    QLineEdit *num = numOf(openSquare(4));
    num->blockSignals(true);
    num->setText(QStringLiteral("0"));
    num->blockSignals(false);
}

// Keeps the median of each benchmark for the closing table.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> medians;
};

}  // namespace

BENCHMARK(floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke81)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke81frac)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke27)->Unit(benchmark::kMicrosecond);
BENCHMARK(load81)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadMod81)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadMedian81)->Unit(benchmark::kMicrosecond);
BENCHMARK(keystroke81long)->Unit(benchmark::kMicrosecond);
BENCHMARK(numLong)->Unit(benchmark::kMicrosecond);
BENCHMARK(loadMod81long)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    startup::installFonts();

    std::vector<char *> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string aggregates = "--benchmark_report_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Forms::instance().endProgram();
    settle();

    const auto base = reporter.medians.find("floor");
    if (base == reporter.medians.end()) return 0;
    std::printf("\n%-16s %12s %8s %8s\n", "benchmark", "median (us)", "ratio", "goal");
    for (const char *name :
         {"floor", "keystroke81", "keystroke81frac", "rewrite81", "paint81", "keystroke27",
          "load81", "loadMod81", "loadMedian81", "keystroke81long", "numLong", "loadMod81long"}) {
        const auto it = reporter.medians.find(name);
        if (it == reporter.medians.end()) continue;
        const std::string n = name;
        const char *goal = n == "keystroke81" || n == "keystroke81frac"        ? "<= 3"
                           : n == "keystroke81long" || n.rfind("load", 0) == 0 ? "<= 4"
                                                                               : "";
        std::printf("%-16s %12.1f %8.2f %8s\n", name, it->second, it->second / base->second, goal);
    }
    return 0;
}
