/*
 * Carries the Make choices between the profile and a plain value, and composes the assembler's
 * switch string from such a value. Both readers share one routine and differ only in the key
 * object they pass for the long-name choice; writing goes through the dialog's key. Nothing is
 * cached, so composing switches straight from the profile reads the keys again each time.
 */
#include "assembler/MakeSettings.h"

#include <QDir>

#include "platform/ProfileKeys.h"

namespace {

// A new setting needs a line here and one in write; without the first it keeps its default,
// without the second a change is lost.
MakeSettings readAll(const IntSetting& longKey) {
    MakeSettings settings;
    settings.assemblerKind = ProfileKeys::akind.read();
    settings.apath = ProfileKeys::apath.read();
    settings.incpath = ProfileKeys::incpath.read();
    settings.alpha = ProfileKeys::alpha.read();
    settings.beep = ProfileKeys::beep.read();
    settings.listing = ProfileKeys::listing.read();
    settings.jumps = ProfileKeys::jumps.read();
    settings.diag = ProfileKeys::diag.read();
    settings.optimise = ProfileKeys::optimise.read();
    settings.longNames = longKey.read();
    settings.include = ProfileKeys::include.read();
    settings.ipath = ProfileKeys::ipath.read();
    settings.boot = ProfileKeys::boot.read();
    settings.cbdrv = ProfileKeys::cbdrv.read();
    settings.runner = ProfileKeys::runner.read();
    settings.dosRun = ProfileKeys::dosrun.read();
    settings.keltoDir = ProfileKeys::keltodir.read();
    return settings;
}

} // namespace

MakeSettings MakeSettings::forBuild() {
    return readAll(ProfileKeys::longInBuild);
}

MakeSettings MakeSettings::forDialog() {
    return readAll(ProfileKeys::longInDialog);
}

// The separator goes only into the stored text; the incpath field keeps its form until the
// settings are read again.
void MakeSettings::write() const {
    ProfileKeys::akind.write(assemblerKind);
    ProfileKeys::apath.write(apath);
    // An empty folder stays empty: with a separator alone it would name the root.
    ProfileKeys::incpath.write(incpath.isEmpty() ? incpath : withTrailingSeparator(incpath));
    ProfileKeys::alpha.write(alpha);
    ProfileKeys::beep.write(beep);
    ProfileKeys::listing.write(listing);
    ProfileKeys::jumps.write(jumps);
    ProfileKeys::diag.write(diag);
    ProfileKeys::optimise.write(optimise);
    ProfileKeys::longInDialog.write(longNames);
    ProfileKeys::include.write(include);
    ProfileKeys::ipath.write(ipath);
    ProfileKeys::boot.write(boot);
    ProfileKeys::cbdrv.write(cbdrv);
    ProfileKeys::runner.write(runner);
    ProfileKeys::dosrun.write(dosRun);
    ProfileKeys::keltodir.write(keltoDir);
}

QString withTrailingSeparator(const QString& folder) {
    const QChar separator = QDir::separator();
    return folder.endsWith(separator) ? folder : folder + separator;
}

// The switches follow one another without blanks: a syntax check with alpha and boot set, cbdrv
// and longNames 0 and the rest off gives "/s/a/wa/l".
QString MakeSwitches(const MakeSettings& settings, bool checkOnly) {
    QString switches = checkOnly ? QStringLiteral("/s") : QString();
    if (settings.alpha != 0)
        switches += "/a";
    if (settings.beep != 0)
        switches += "/b";
    // cbdrv only picks between the two boot switches and has no effect while boot is 0.
    if (settings.boot != 0)
        switches += settings.cbdrv != 0 ? "/wb" : "/wa";
    if (settings.diag != 0)
        switches += "/d";
    // The path goes between the braces unchanged, so an empty one gives "/i{}".
    if (settings.include != 0)
        switches += "/i{" + settings.ipath + "}";
    if (settings.jumps != 0)
        switches += "/j";
    if (settings.listing != 0)
        switches += "/x";
    if (settings.optimise != 0)
        switches += "/o";
    if (settings.longNames == 0)
        switches += "/l";
    else if (settings.longNames == 1)
        switches += "/n";
    return switches;
}

QString MakeSwitches(bool checkOnly) {
    return MakeSwitches(MakeSettings::forBuild(), checkOnly);
}
