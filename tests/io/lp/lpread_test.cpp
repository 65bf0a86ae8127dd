// The line-oriented LP reader: sections, rows, numbers and its messages, byte for byte.
#include "lp_fixture.h"

#include <algorithm>

#include "core/params/params.h"
#include "core/problem/names.h"
#include "io/lp/lpread_internal.h"
#include "io/tok/rowbuf.h"
#include "quadratic/qcp/qcp.h"

namespace {

TEST_F(LpReadTest, MinimalFileHasNoColumnsAndNoWarnings) {
  ASSERT_EQ(read("Minimize\nEnd\n"), 0);
  EXPECT_EQ(model_.ncols, 0);
  EXPECT_EQ(model_.nrows, 0);
  EXPECT_EQ(model_.objsen, 1);
  EXPECT_STREQ(model_.objname, "obj");
  EXPECT_EQ(warn_, "");
}

TEST_F(LpReadTest, ObjectiveLabelsConstantsAndLines) {
  ASSERT_EQ(read("MIN cost: x + y + 5\nst\nc1: x + y >= 1\nEnd\n"), 0);
  EXPECT_STREQ(model_.objname, "cost");
  EXPECT_EQ(obj("x"), 1.0);
  EXPECT_EQ(obj("y"), 1.0);
  EXPECT_EQ(model_.objconst, 5.0);
  // A number ending a line followed by a name is one term.
  ASSERT_EQ(read("max\n obj: 2 x + 5\n y\nEnd\n"), 0);
  EXPECT_EQ(model_.objsen, -1);
  EXPECT_EQ(obj("y"), 5.0);
  EXPECT_EQ(model_.objconst, 0.0);
  // Lines before the objective that are no keyword are skipped; "mi" is no keyword.
  ASSERT_EQ(read("mi\nminimize\n x\nEnd\n"), 0);
  EXPECT_EQ(model_.ncols, 1);
}

TEST_F(LpReadTest, RowsIgnoreBlanksAndAddRepeatedTerms) {
  ASSERT_EQ(read("min\n x\nst\nc1: 2x + 3 y >= 2\nc2:2 x+3y + x >=2\n c 3: x y <= 4\nEnd\n"), 0);
  EXPECT_EQ(coef("c1", "x"), 2.0);
  EXPECT_EQ(coef("c1", "y"), 3.0);
  EXPECT_EQ(coef("c2", "x"), 3.0);
  EXPECT_EQ(coef("c3", "xy"), 1.0);  // blanks inside names are removed
  EXPECT_EQ(model_.sense[row("c1")], 'G');
  EXPECT_EQ(model_.rhs[row("c1")], 2.0);
}

TEST_F(LpReadTest, RowsOverSeveralLinesAndDefaultNames) {
  ASSERT_EQ(read("min\n x\nst\n x + y >=\n 2\nc12: 3\n x >= 1\n - x <= 4\nEnd\n"), 0);
  ASSERT_EQ(model_.nrows, 3);
  EXPECT_STREQ(model_.rowname[0], "c13");  // continues after the explicit c12
  EXPECT_STREQ(model_.rowname[1], "c12");
  EXPECT_STREQ(model_.rowname[2], "c15");  // position 2 among the rows
  EXPECT_EQ(model_.rhs[0], 2.0);
  EXPECT_EQ(coef("c12", "x"), 3.0);
  EXPECT_EQ(coef("c15", "x"), -1.0);
}

struct msgcase {
  const char *text;
  int status;
  const char *error;
  const char *warning;
};

TEST_F(LpReadTest, MessagesOfTheTable) {
  const msgcase cases[] = {
      {"min\n x\nst\nc1: x >= 2 x\nEnd\n", 0, "", "Warning, line 4: Characters after RHS value are ignored.\n"},
      {"min\n x\nst\nc1: -x - -y >= 0\nEnd\n", -1434, "ZORVA Error  1434: Line 4: Couldn't convert '--' to a number.\n", ""},
      {"min\n x\nst\nc1: -x -\n -y >= 0\nEnd\n", -1602, "ZORVA Error  1602: Lines 4,5: Adjacent signs.\n", ""},
      {"min\n x\nBounds\nx <= 1e309\nEnd\n", -1435, "ZORVA Error  1435: Line 4: Exponent '1e309' out of range.\n", ""},
      {"min\n x\nst\ne1 + x >= 0\nEnd\n", -1617, "ZORVA Error  1617: Line 4: 'e1' not valid identifier.\n", ""},
      {"min\n x >= 1\nEnd\n", -1603, "ZORVA Error  1603: Line 2: RHS sense in objective.\n", ""},
      {"x\nEnd\n", 1436, "", ""},
      {"min\n x\nBounds\n0 <= x >= 2\nEnd\n", 0, "", "Warning, line 4: Possible sense conflict.\n"},
      {"min\n x\nst\nc1: x + y >= 1\n", 0, "", "Warning: 'End' missing.\n"},
      {"min\n x\nst\nc1: x + z\nBounds\nz <= 1\nEnd\n", 0, "",
       "Warning, line 5: Unfinished constraint is discarded.\nWarning, line 6: Name 'z' does not exist.\n"},
      {"min\n x +\nst\nEnd\n", 0, "", "Warning, line 3: Objective ended unexpectedly.\n"},
      {"min\n x\nst\nc1: 2 b = 1 -> x <= 3\nEnd\n", -1439, "ZORVA Error  1439: Line 4: Illegal indicator constraint.\n", ""},
      {"min\n x\nUser Cuts\nc1: [ x ^ 2 ] <= 1\nEnd\n", -1605, "ZORVA Error  1605: Line 4: Illegal quadratic term in a constraint.\n", ""},
      {"min\n [ x ^ 3 ] / 2\nEnd\n", -1613, "ZORVA Error  1613: Line 2: Quadratic exponent must be 2.\n", ""},
      {"min\n [ x ] / 2\nEnd\n", -1614, "ZORVA Error  1614: Line 2: Expected ^ or *.\n", ""},
      {"min\n [ x ^ 2 ] / 3\nEnd\n", -1619, "ZORVA Error  1619: Line 2: Missing or incorrect divisor for Q terms.\n", ""},
      {"min\n x\nBounds\nx5\nEnd\n", -1621, "ZORVA Error  1621: Line 4: No bound sense.\n", ""},
      {"min\n x\nBounds\nx <=\nEnd\n", -1623, "ZORVA Error  1623: Line 4: Missing bound number.\n", ""},
      {"min\n x\nst\nc1: x >= 1\nPWL\np1: y = x 0 1\nEnd\n", -1617, "ZORVA Error  1617: Line 6: 'y' not valid identifier.\n", ""},
      {"min\n x + y\nPWL\ny = x 0 1\nEnd\n", 1213, "", ""},
      {"min\n x\n\x01+ y\nEnd\n", 0, "", "Warning, line 3: Unexpected character code 1 skipped.\n"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text), c.status) << c.text;
    EXPECT_EQ(err_, c.error) << c.text;
    EXPECT_EQ(warn_, c.warning) << c.text;
  }
}

TEST_F(LpReadTest, RepeatedLabelsAreWarnedFiveTimes) {
  std::string text = "min\n x\nst\n";
  for (int i = 0; i < 8; ++i) text += "r: x >= " + std::to_string(i) + "\n";
  text += "End\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(model_.nrows, 8);
  EXPECT_EQ(warn_, "Row 'r' repeats.\nRow 'r' repeats.\nRow 'r' repeats.\nRow 'r' repeats.\nRow 'r' repeats.\n"
                   "2 repeated row warnings not printed.\n");
}

TEST_F(LpReadTest, IntegerSectionRules) {
  ASSERT_EQ(read("min\n a + b + c + d\nBounds\nb <= 10\nc <= 1\nInteger\na b c\nGeneral\nd\nEnd\n"), 0);
  int32_t a = col("a"), b = col("b"), c = col("c"), d = col("d");
  EXPECT_EQ(model_.ctype[a], 'B');
  EXPECT_EQ(model_.ub[a], 1.0);
  EXPECT_EQ(model_.ctype[b], 'I');
  EXPECT_EQ(model_.ub[b], 10.0);
  EXPECT_EQ(model_.ctype[c], 'B');
  EXPECT_EQ(model_.ctype[d], 'I');
  EXPECT_EQ(model_.ub[d], 1e20);
  ASSERT_EQ(read("min\n a\nGeneral\na\nEnd\n", 0), 0);
  EXPECT_EQ(warn_, "Problem t.lp contains integer variable declarations, ignored.\n");
  EXPECT_EQ(model_.ctype, nullptr);
}

TEST_F(LpReadTest, IndicatorsWithValueOneAndZero) {
  ASSERT_EQ(read("min\n x\nst\ni1: b = 1 -> x + y <= 3\nb = 0\n-> x >= 1\nBinary\nb\nEnd\n"), 0);
  ASSERT_NE(model_.indicators, nullptr);
  ASSERT_EQ(model_.indicators->nrows, 2);
  EXPECT_EQ(model_.indicators->first[0], col("b"));
  EXPECT_EQ(model_.indicators->second[0], 1);
  EXPECT_EQ(model_.indicators->second[1], -1);
  EXPECT_EQ(model_.nrows, 0);
}

// An arrow starting a line takes the row just completed as its condition; after an indicator, a
// quadratic constraint or a row of another section there is none, even with an older row of
// "Subject To" that would qualify.
TEST_F(LpReadTest, AnArrowOnANewLineNeedsTheRowJustCompleted) {
  const msgcase cases[] = {
      {"min\n x\nst\nb = 1\ni1: c = 1 -> x <= 3\n-> y <= 1\nEnd\n", -1439,
       "ZORVA Error  1439: Line 6: Illegal indicator constraint.\n", ""},
      {"min\n x\nst\nb = 1\nc = 1\n-> x <= 3\n-> y <= 1\nEnd\n", -1439,
       "ZORVA Error  1439: Line 7: Illegal indicator constraint.\n", ""},
      {"min\n x\nst\nb = 1\nq1: x + [ x ^ 2 ] = 1\n-> y <= 1\nEnd\n", -1439,
       "ZORVA Error  1439: Line 6: Illegal indicator constraint.\n", ""},
      {"min\n x\nst\nb = 1\nUser Cuts\nu1: x >= 1\nst\n-> y <= 1\nEnd\n", -1439,
       "ZORVA Error  1439: Line 8: Illegal indicator constraint.\n", ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(read(c.text), c.status) << c.text;
    EXPECT_EQ(err_, c.error) << c.text;
    EXPECT_EQ(warn_, c.warning) << c.text;
  }
}

TEST_F(LpReadTest, QuadraticTermsWithAndWithoutHalf) {
  ASSERT_EQ(read("min\n obj: x + [ 3 x ^ 2 + 4 x * y ] / 2\nEnd\n"), 0);
  int32_t x = col("x"), y = col("y");
  ASSERT_EQ(model_.qnz, 3);
  EXPECT_EQ(model_.qcnt[x], 2);
  EXPECT_EQ(model_.qval[model_.qbeg[x]], 3.0);
  EXPECT_EQ(model_.qval[model_.qbeg[y]], 2.0);
  ASSERT_EQ(read("min\n obj: [ x ^ 2 -\n y ^ 2 ]\nEnd\n"), 0);
  EXPECT_EQ(warn_, "Warning, line 4: Deprecated format, expecting '] / 2'.\n");
  EXPECT_EQ(model_.qval[model_.qbeg[col("y")]], -1.0);
  ASSERT_EQ(read("min\n x\nst\nc1: x + [ x ^ 2 ] <= 1\nEnd\n"), 0);
  ASSERT_NE(model_.qcons, nullptr);
  EXPECT_EQ(model_.qcons->count, 1);
  EXPECT_EQ(model_.nrows, 0);
}

TEST_F(LpReadTest, SosWeightsAndDefaults) {
  ASSERT_EQ(read("min\n x1 + x2 + x3\nSOS\ns1: S1:: x1:1 x2:2\n x3:3\nS2:: x1 x2\nEnd\n"), 0);
  ASSERT_EQ(model_.nsos, 2);
  EXPECT_EQ(model_.sostype[0], '1');
  EXPECT_EQ(model_.sosbeg[1], 3);
  EXPECT_EQ(model_.soswt[2], 3.0);
  EXPECT_EQ(model_.soswt[4], 2.0);
  EXPECT_EQ(warn_, "Default weights 1, 2,... generated for set 's3'\n");
}

TEST_F(LpReadTest, PwlDefinitionsOverLines) {
  ASSERT_EQ(read("min\n x + y\nPWL\np1: y =\n x 0 (0, 0) (1, 1)\n (2, 4) 5\nEnd\n"), 0);
  ASSERT_EQ(model_.npwl, 1);
  EXPECT_STREQ(model_.pwl[0].name, "p1");
  EXPECT_EQ(model_.pwl[0].count, 3);
  EXPECT_EQ(model_.pwl[0].postslope, 5.0);
  EXPECT_EQ(model_.pwl[0].y[2], 4.0);
}

TEST_F(LpReadTest, NameWarningCapAndLastLineWithoutLineFeed) {
  std::string text = "min\n x\nBounds\n";
  for (int i = 0; i < 21; ++i) text += "z" + std::to_string(i) + " <= 1\n";
  text += "End\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_NE(warn_.find("1 name warnings not printed.\n"), std::string::npos);
  // The last line is complete without its line feed.
  ASSERT_EQ(read("min\n obj: x + y"), 0);
  EXPECT_EQ(model_.ncols, 2);
}

TEST_F(LpReadTest, LongLinesAreReadInPieces) {
  std::string text = "min\n";
  for (int i = 0; i < 6000; ++i) text += " + x" + std::to_string(i);
  text += "\nEnd\n";
  ASSERT_EQ(read(text), 0);
  EXPECT_EQ(model_.ncols, 6000);
  std::string nosign = "min\n" + std::string(50000, 'x') + "\nEnd\n";
  EXPECT_EQ(read(nosign), -1464);
  EXPECT_EQ(err_, "ZORVA Error  1464: Line 2: Identifier/name too long to process.\n");
}

TEST_F(LpReadTest, InteractiveEntryAsksForRejectedLinesAgain) {
  std::string text =
      "min\n x + y\nst\nc1: x + + y >= 1\nc1: x + y >= 1\nc0: b = 1\n-> x + + y <= 3\n-> x + y <= 3\n"
      "Bounds\nx <= abc\nz <= 1\nx <= 4\nEnd\n";
  chancapture prompt(env_, CHAN_RESULTS), err(env_, CHAN_ERROR);
  encstream *s = nullptr;
  ASSERT_EQ(iodev_stream_open(env_->alloc, env_, nullptr, text.data(), nullptr, nullptr, nullptr, "r", nullptr,
                              text.size(), nullptr, "UTF-8", IODEV_COMP_NONE, &s),
            0);
  lpmodel_free(env_, &model_);
  ASSERT_EQ(lpread_interactive(env_, env_->channels[CHAN_RESULTS], s, LPREAD_ALL, &model_, nullptr), 0);
  iodev_stream_close(env_->alloc, &s);
  EXPECT_EQ(prompt.text(), "Enter new problem ['end' on a separate line terminates]:\n"
                           "Please reenter last line:\nPlease reenter last line:\nPlease reenter last line:\n"
                           "Please reenter last line:\n");
  EXPECT_EQ(err.text(), "ZORVA Error  1434: Line 4: Couldn't convert '++' to a number.\n"
                        "ZORVA Error  1434: Line 7: Couldn't convert '++' to a number.\n"
                        "ZORVA Error  1434: Line 10: Couldn't convert 'abc' to a number.\n");
  ASSERT_EQ(model_.nrows, 1);
  EXPECT_STREQ(model_.rowname[0], "c1");
  ASSERT_NE(model_.indicators, nullptr);
  EXPECT_EQ(model_.indicators->nrows, 1);
  EXPECT_STREQ(names_get(model_.indicators->names, 0), "c0");
  EXPECT_EQ(model_.ub[col("x")], 4.0);
}

// Interactive entry with the prompts kept in res_.
class LpEntryTest : public LpReadTest {
 protected:
  int enter(const std::string &text) {
    return read_with(text, [&](encstream *s, lpmodel *m) {
      return lpread_interactive(env_, env_->channels[CHAN_RESULTS], s, LPREAD_ALL, m, nullptr);
    });
  }
};

// An arrow after a finished indicator is asked for again. Taking the older row x = 1 as its
// condition left the open row's column start at the indicator's condition, so dropping the open
// row at the end removed column c under the finished indicator.
TEST_F(LpEntryTest, ArrowAfterAnIndicatorIsAskedForAgain) {
  ASSERT_EQ(enter("min\nst\nx=1\nc=1-><3\n->"), 0);
  EXPECT_EQ(res_, "Enter new problem ['end' on a separate line terminates]:\nPlease reenter last line:\n");
  EXPECT_EQ(err_, "ZORVA Error  1439: Line 5: Illegal indicator constraint.\n");
  EXPECT_EQ(warn_, "Warning: 'End' missing.\n");
  ASSERT_EQ(model_.ncols, 2);
  EXPECT_STREQ(model_.colname[0], "x");
  EXPECT_STREQ(model_.colname[1], "c");
  ASSERT_EQ(model_.nrows, 1);
  EXPECT_STREQ(model_.rowname[0], "c1");
  EXPECT_EQ(coef("c1", "x"), 1.0);
  EXPECT_EQ(model_.sense[0], 'E');
  EXPECT_EQ(model_.rhs[0], 1.0);
  ASSERT_NE(model_.indicators, nullptr);
  const rowbuf *ind = model_.indicators;
  ASSERT_EQ(ind->nrows, 1);
  EXPECT_STREQ(names_get(ind->names, 0), "i1");
  EXPECT_EQ(ind->first[0], 1);
  EXPECT_EQ(ind->second[0], 1);
  EXPECT_EQ(ind->begin[1] - ind->begin[0], 0);
  EXPECT_EQ(ind->sense[0], 'L');
  EXPECT_EQ(ind->rhs[0], 3.0);
  EXPECT_EQ(model_.ctype[1], 'B');
  EXPECT_EQ(model_.lb[1], 0.0);
  EXPECT_EQ(model_.ub[1], 1.0);
}

// A rejected line of the SOS section takes back the weight it gave the member before it: x waits
// for its weight, and the set gets the default weights rather than the 5 of the rejected line.
TEST_F(LpEntryTest, RejectedWeightLineIsUndone) {
  ASSERT_EQ(enter("min\n x + y\nSOS\ns1: S1:: x:\n5 :\nEnd\n"), 0);
  EXPECT_EQ(res_, "Enter new problem ['end' on a separate line terminates]:\nPlease reenter last line:\n");
  EXPECT_EQ(err_, "ZORVA Error  1616: Line 5: Expected identifier, found ':'.\n");
  EXPECT_EQ(warn_, "Default weights 1, 2,... generated for set 's1'\n");
  ASSERT_EQ(model_.nsos, 1);
  ASSERT_EQ(model_.nsosmembers, 1);
  EXPECT_EQ(model_.sosind[0], col("x"));
  EXPECT_EQ(model_.soswt[0], 1.0);
}

// Assembly refuses a row entry or an indicator column beyond the columns rather than index past
// the column arrays (reader state built by hand: no input gets there).
TEST_F(LpReadTest, AssemblyRefusesColumnsOutOfRange) {
  for (bool indicator : {false, true}) {
    lpreader r{};
    r.env = env_;
    lpmodel_free(env_, &model_);
    ASSERT_EQ(lpread_setup(&r, &model_), 0);
    rowbuf *b = indicator ? r.ind : r.rows;
    b->begin[0] = 0;
    b->index[0] = indicator ? 0 : 3;
    b->value[0] = 1.0;
    b->nentries = 1;
    b->sense[0] = 'E';
    b->rhs[0] = 1.0;
    b->nrows = 1;
    b->begin[1] = 1;
    if (indicator) b->first[0] = 7, b->second[0] = 1;
    char *one[1] = {const_cast<char *>("x")};
    ASSERT_EQ(names_add(env_, r.cols, 1, one), 0);
    chancapture err(env_, CHAN_ERROR);
    EXPECT_EQ(lpread_assemble(&r, LPREAD_ALL, &model_, nullptr), -1201);
    EXPECT_EQ(err.text(), indicator ? "ZORVA Error  1201: Column index 7 out of range.\n"
                                    : "ZORVA Error  1201: Column index 3 out of range.\n");
    lpread_reader_free(&r);
  }
}

}  // namespace

namespace {

// Bytes that are no UTF-8 become U+FFFD, so that "x\xfe" and "x\xff" read as one name: the line of
// each is named in a warning, in the LP and in the MPS reader.
TEST_F(LpReadTest, BytesNotValidInTheEncodingAreNamedByLine) {
  ASSERT_EQ(read("min\n obj: x\xfe + x\xff\nst\n c1: y >= 1\n c2: x\xfe + y >= 2\nend\n"), 0) << err_;
  EXPECT_NE(warn_.find("Warning, line 2: Bytes not valid in encoding 'UTF-8' replaced.\n"), std::string::npos) << warn_;
  EXPECT_NE(warn_.find("Warning, line 5: Bytes not valid in encoding 'UTF-8' replaced.\n"), std::string::npos) << warn_;
  EXPECT_EQ(warn_.find("line 4:"), std::string::npos) << warn_;
  // A U+FFFD that the file itself holds is text like any other.
  ASSERT_EQ(read("min\n obj: x\xef\xbf\xbd\nst\n c1: x\xef\xbf\xbd >= 1\nend\n"), 0) << err_;
  EXPECT_EQ(warn_.find("not valid"), std::string::npos) << warn_;
}

}  // namespace

namespace {

// The column-wise matrix the readers make from rows (turned in place, by cycles of places) holds
// every entry once, columns in order and rows ascending within a column, for both readers: rows
// of scattered columns, columns in no row, entries that stay where they are.
TEST_F(LpReadTest, RowsTurnIntoColumnsEntryForEntry) {
  for (int grammar = 0; grammar <= 1; ++grammar) {
    SCOPED_TRACE(grammar ? "grammar reader" : "line reader");
    ASSERT_EQ(param_set_int(env_, PARAM_h1152, grammar), 0);
    const int rows = 400, cols = 97;
    std::vector<std::vector<std::pair<int, double>>> want(cols);
    std::string text = "Minimize\n obj: x0";
    for (int j = 1; j < cols; ++j) text += " + 0 x" + std::to_string(j);
    text += "\nSubject To\n";
    uint32_t seed = 12345;
    for (int i = 0; i < rows; ++i) {
      text += " r" + std::to_string(i) + ":";
      std::vector<int> used(cols, 0);
      const int terms = 1 + static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % 12;
      for (int t = 0; t < terms; ++t) {
        int j = static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % (cols - 3);
        if (used[j]++) continue;
        want[j].emplace_back(i, 1 + i % 7 + j);
        text += " + " + std::to_string(1 + i % 7 + j) + " x" + std::to_string(j);
      }
      text += " <= 1\n";
    }
    text += "End\n";
    ASSERT_EQ(read(text), 0) << err_;
    ASSERT_EQ(model_.ncols, cols);
    for (int j = 0; j < cols; ++j) {
      const int32_t c = col(("x" + std::to_string(j)).c_str());
      ASSERT_GE(c, 0);
      std::vector<std::pair<int, double>> got;
      for (int64_t k = model_.matbeg[c]; k < model_.matbeg[c] + model_.matcnt[c]; ++k)
        got.emplace_back(model_.matind[k], model_.matval[k]);
      std::sort(want[j].begin(), want[j].end());
      EXPECT_EQ(got, want[j]) << "x" << j;
    }
  }
  ASSERT_EQ(param_set_int(env_, PARAM_h1152, 0), 0);
}

}  // namespace
