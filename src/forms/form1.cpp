#include "form1.h"

#include "catalog.h"
#include "cellformat.h"
#include "square/composition.h"

namespace {
const QString kAverage = QStringLiteral("평균");
const QString kSameAsCentre = QStringLiteral("(중앙수와 동일)");
}  // namespace

Form1::Form1() : SquareForm(QString::fromLatin1(kName), 1, 3) {
    setClientArea(1065, 2145, 9885, 5595);
    placeFrame({2461, 480}, {2040, 240, 1695, 285}, {1320, 1920, 3120, 3090}, {3473, 1080}, {8640, 120});
    Command2 = addDimensionButton("Command2", 2, 1673, 1080);
    Command3 = addDimensionButton("Command3", 3, 2273, 1080);
    Command4 = addDimensionButton("Command4", 4, 2873, 1080);
    Command1 = addViewButton("Command1", QStringLiteral("잉여수표"), 4320, 240, 975, catalog::showResidueTable);

    addLabel("Label2", QStringLiteral("3. 수표에 나타난 제수이 평균 표시"), 4560, 960, 2895);
    struct SumLine {
        const char *caption;
        const char *text;
        int width;
        const char *sum, *average, *averageCaption, *same;
        int factor;
    };
    const SumLine lines[] = {
        {"Label3", "각 행수의 합계", 1215, "lbl31", "lbl35", "Label10", "Label4", 3},
        {"Label5", "각 열상의 합계", 1335, "lbl32", "lbl36", "Label11", "Label14", 3},
        {"Label6", "각 대각선상의 합계", 1575, "lbl33", "lbl37", "Label12", "Label15", 3},
        {"Label7", "총수의 합계", 1095, "lbl34", "lbl38", "Label13", "Label16", 9},
    };
    std::vector<Statistic> sums;
    std::vector<Statistic> averages;
    int top = 1320;
    for (const SumLine &line : lines) {
        addLabel(line.caption, QString::fromUtf8(line.text), 4800, top, line.width);
        sums.push_back({addLabel(line.sum, {}, 6480, top, 615), Statistic::Times, line.factor});
        addLabel(line.averageCaption, kAverage, 7200, top, 375);
        averages.push_back({addLabel(line.average, {}, 7680, top, 495), Statistic::AsTyped});
        addLabel(line.same, kSameAsCentre, 8280, top, 1335);
        top += 360;
    }
    statistics_ = sums;
    statistics_.insert(statistics_.end(), averages.begin(), averages.end());

    addLabel("Label8", QStringLiteral("4. 중앙수가 들어있는 열의 대칭수"), 4560, 3000, 2775);
    const char *column[] = {"lbl51", "lbl52", "lbl53"};
    for (int r = 0; r < 3; ++r)
        statistics_.push_back({addLabel(column[r], {}, 4800, 3360 + 360 * r, 375, Qt::AlignRight),
                               Statistic::Plus, square::centreColumnOffset(1, r)});
    addLabel("Label9", QStringLiteral("중앙수를 중심으로한 대칭위치에 있는 대칭수"), 5520, 3360, 3735);
    statistics_.push_back({addLabel("lbl61", {}, 5520, 3720, 495), Statistic::Plus,
                           square::centreColumnOffset(1, 0)});
    statistics_.push_back({addLabel("lbl62", {}, 6240, 3720, 495), Statistic::Plus,
                           square::centreColumnOffset(1, 2)});
    addLabel("Label17", QStringLiteral("합"), 5520, 4080, 255);
    statistics_.push_back({addLabel("lbl71", {}, 5880, 4080, 735), Statistic::Doubled});
    addLabel("Label18", kAverage, 6720, 4080, 375);
    statistics_.push_back({addLabel("lbl72", {}, 7200, 4080, 615), Statistic::AsTyped});
    addLabel("Label19", kSameAsCentre, 7920, 4080, 1335);

    setTabOrder({Num, grdGrid, Exit, Command2, Command3, Command4, Command1, cmdHelp});
}

void Form1::load() {
    for (int i = 0; i < 3; ++i) {
        grdGrid->setColWidth(i, 1000);
        grdGrid->setRowHeight(i, 1000);
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) cellformat::align(grdGrid, r, c, FlexGrid::CenterCenter);
    cellformat::fore(grdGrid, 1, 1, cellformat::kRed);
    runChecked([this] {
        FillSquare();
        ShowStatistics();
    });
}

