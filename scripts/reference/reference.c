/* Reads a bars CSV (date,time,open,high,low,close,volume) and writes the
   values of TA-Lib's functions that the standard indicators are compared
   with, one column per output, empty where TA-Lib gives none. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ta_libc.h"

/* Size of the bar arrays and the scratch arrays; reading stops at this count, so a longer input is
   cut there and n never passes it. */
#define MAXBARS 200000
static double O[MAXBARS], H[MAXBARS], L[MAXBARS], C[MAXBARS], V[MAXBARS];
static int n;

/* The name is kept as a pointer and read again when the header is written, so it has to last until
   then: a literal or one of the static smaNames. */
struct Column {
    const char *name;
    double *values; /* by bar, NAN where none */
};
/* The order of registration is the order of the columns in the output; main registers 19. */
static struct Column cols[64];
static int ncols;

/* Registers a column of n NANs and returns it for Place() to fill. It sizes the column by n, so it
   may be called only after all bars are read. */
static double *Column(const char *name)
{
    double *v = malloc(sizeof(double) * (size_t)n);
    for (int i = 0; i < n; ++i)
        v[i] = NAN;
    cols[ncols].name = name;
    cols[ncols].values = v;
    ++ncols;
    return v;
}

/* TA-Lib packs its results from index 0 and gives the bar of the first one in beg. For a 5-bar
   average over 10 bars beg is 4 and count 6, so src[0] lands on bar 4 and bars 0 to 3 stay NAN. */
static void Place(double *dst, const double *src, int beg, int count)
{
    for (int k = 0; k < count; ++k)
        dst[beg + k] = src[k];
}

/* Scratch for one TA-Lib call at a time; the next call overwrites it, so results are placed before
   going on. */
static double tmp1[MAXBARS], tmp2[MAXBARS], tmp3[MAXBARS];

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    FILE *in = fopen(argv[1], "r");
    if (!in)
        return 1;
    char line[512];
    /* The first line is the header and is dropped. */
    if (!fgets(line, sizeof line, in))
        return 1;
    /* Reading ends at the first line that does not parse instead of skipping it, so bar numbers
       match the input lines without gaps. */
    while (n < MAXBARS && fgets(line, sizeof line, in)) {
        char *p = strchr(line, ',');
        if (!p)
            break;
        p = strchr(p + 1, ',');
        if (!p)
            break;
        /* n grows only after all five numbers are read; a half-read line leaves values behind that
           are not counted. */
        if (sscanf(p + 1, "%lf,%lf,%lf,%lf,%lf", &O[n], &H[n], &L[n], &C[n], &V[n]) != 5)
            break;
        ++n;
    }
    fclose(in);
    TA_Initialize();
    int beg, cnt;
    static const int smaPeriods[] = {5, 10, 13, 20, 60};
    /* Static because Column() keeps the pointers. */
    static char smaNames[5][16];
    for (int k = 0; k < 5; ++k) {
        snprintf(smaNames[k], sizeof smaNames[k], "sma%d", smaPeriods[k]);
        double *d = Column(smaNames[k]);
        if (TA_SMA(0, n - 1, C, smaPeriods[k], &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *d = Column("ema13");
        if (TA_EMA(0, n - 1, C, 13, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *m = Column("macd"), *s = Column("macdsignal");
        /* The signal needs 8 bars more than the 25 of the slow average, and both outputs start
           together at bar 33. The histogram in tmp3 is not written out. */
        if (TA_MACD(0, n - 1, C, 12, 26, 9, &beg, &cnt, tmp1, tmp2, tmp3) == TA_SUCCESS) {
            Place(m, tmp1, beg, cnt);
            Place(s, tmp2, beg, cnt);
        }
    }
    {
        double *d = Column("trix12");
        if (TA_TRIX(0, n - 1, C, 12, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *d = Column("mfi14");
        if (TA_MFI(0, n - 1, H, L, C, V, 14, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *u = Column("bbupper20"), *m = Column("bbmiddle20"), *l = Column("bblower20");
        if (TA_BBANDS(0, n - 1, C, 20, 2.0, 2.0, TA_MAType_SMA, &beg, &cnt, tmp1, tmp2, tmp3) == TA_SUCCESS) {
            Place(u, tmp1, beg, cnt);
            Place(m, tmp2, beg, cnt);
            Place(l, tmp3, beg, cnt);
        }
    }
    {
        double *d = Column("stddev11");
        if (TA_STDDEV(0, n - 1, C, 11, 1.0, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *d = Column("obv");
        if (TA_OBV(0, n - 1, C, V, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    {
        double *k = Column("slowk"), *dd = Column("slowd");
        if (TA_STOCH(0, n - 1, H, L, C, 5, 3, TA_MAType_EMA, 3, TA_MAType_EMA, &beg, &cnt, tmp1, tmp2) ==
            TA_SUCCESS) {
            Place(k, tmp1, beg, cnt);
            Place(dd, tmp2, beg, cnt);
        }
    }
    {
        double *k = Column("fastk5");
        /* A D period of 1 adds no look-back, so K starts at bar 4. */
        if (TA_STOCHF(0, n - 1, H, L, C, 5, 1, TA_MAType_SMA, &beg, &cnt, tmp1, tmp2) == TA_SUCCESS)
            Place(k, tmp1, beg, cnt);
    }
    {
        double *d = Column("ppo5_20");
        if (TA_PPO(0, n - 1, C, 5, 20, TA_MAType_SMA, &beg, &cnt, tmp1) == TA_SUCCESS)
            Place(d, tmp1, beg, cnt);
    }
    FILE *out = fopen(argv[2], "w");
    if (!out)
        return 1;
    fprintf(out, "bar");
    for (int c = 0; c < ncols; ++c)
        fprintf(out, ",%s", cols[c].name);
    fprintf(out, "\n");
    for (int i = 0; i < n; ++i) {
        fprintf(out, "%d", i);
        for (int c = 0; c < ncols; ++c) {
            /* NAN marks a bar without a value and becomes an empty field; 17 significant digits
               bring a double back exactly when read again. */
            if (isnan(cols[c].values[i]))
                fprintf(out, ",");
            else
                fprintf(out, ",%.17g", cols[c].values[i]);
        }
        fprintf(out, "\n");
    }
    fclose(out);
    TA_Shutdown();
    return 0;
}
