#!/usr/bin/perl
# The peer the benchmarks compare the command-line tool with: a converter of the same job
# written with Perl's own modules, Text::CSV_XS to read the text and Palm::PDB (its raw
# handler) to write the database, as a user without quillet would write one.
#   convert.pl SOURCE.csv OUTPUT.pdb NAME
# Reads comma-separated UTF-8 text (any line ends), stores each row's first 20 cells in the
# handheld's Windows-1252 as one data record after the field labels, preferences, types and
# lengths records, and writes the database.
use strict;
use warnings;
use Encode qw(encode);
use Palm::PDB;
use Palm::Raw;
use Text::CSV_XS;

my ($source, $output, $name) = @ARGV;
die "usage: $0 SOURCE OUTPUT NAME\n" unless defined $name;

my $csv = Text::CSV_XS->new({ binary => 1, auto_diag => 1 });
open(my $in, "<:encoding(UTF-8)", $source) or die "$source: $!\n";
my @rows;
my $fields = 0;
while (my $row = $csv->getline($in)) {
  splice(@$row, 20) if @$row > 20;
  $fields = @$row if @$row > $fields;
  push @rows, $row;
}
close($in);

# A record body: the marker, then each field's index word and text, then the list's end.
sub record {
  my @cells = @_;
  my $body = "\xFF\xFF\xFF\x01\xFF\x00\x00\x00";
  for my $i (0 .. $#cells) {
    $body .= "\x00" . chr($i) . encode("cp1252", $cells[$i] // "");
  }
  return $body . "\x00\xFF";
}

my $pdb = Palm::Raw->new;
$pdb->{name} = $name;
$pdb->{type} = "Qlt1";
$pdb->{creator} = "Qlt1";
$pdb->{appinfo} = pack("n", 0) . join("", map { pack("a16", $_) }
    ("Unfiled", "FieldLabels", "DataRecords", "DataRecordsFout", "Preferences", "DataType",
     "FieldLengths", ("") x 9)) . pack("C16", 0 .. 15) . pack("Cx3", 15);
my @special = ([1, map { sprintf("Field%02d", $_) } 1 .. $fields], [4, ("") x 20],
               [5, ("t") x 20], [6, ("80") x 20]);
for my $s (@special) {
  my ($category, @cells) = @$s;
  my $record = $pdb->append_Record;
  $record->{category} = $category;
  $record->{data} = record(@cells);
}
for my $row (@rows) {
  my $record = $pdb->append_Record;
  $record->{category} = 2;
  $record->{data} = record(map { $row->[$_] } 0 .. $fields - 1);
}
$pdb->Write($output);
