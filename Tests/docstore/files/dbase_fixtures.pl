#!/usr/bin/perl
# Writes the tables and indexes that the tests of `loaddbf` read, and what an independent reader (Debian's
# DBD::XBase) finds in them: the records of t.dbf, and the record numbers in the order of t.ndx and of t.ntx.
# The reader cannot write indexes, so they are built here and read back by it; a disagreement stops the build.
use strict;
use warnings;
use utf8;
use Encode qw(encode);
use XBase;
use XBase::Index;

my @people = (    # name, birth date, score
    ['王小明', '19800131', '12.5'], ['李四', '19751224', '3.0'],   ['張三', '20000101', '99.9'],
    ['陳大文', '19650704', '0.5'],  ['林美', '19900909', '45.0'],  ['吳一', '19881111', '7.2'],
    ['黃金', '19700101', '8.8'],
);
my $deleted = 4;    # record number, 1-based

unlink 't.dbf';
my $table = XBase->create(
    name          => 't.dbf',
    field_names   => ['NAME',  'BIRTH', 'SCORE', 'CITYNAME'],
    field_types   => ['C',     'D',     'N',     'C'],
    field_lengths => [10,      8,       5,       2],
    field_decimals => [undef, undef, 1, undef],
) or die XBase->errstr;
for my $k (0 .. $#people) {
    my ($name, $birth, $score) = @{$people[$k]};
    $table->set_record($k, encode('big5', $name), $birth, $score, 'TP') or die $table->errstr;
}
$table->delete_record($deleted - 1) or die $table->errstr;
$table->close;

# Keys in Big5 byte order, as the index would sort them.
my @keys = map { [encode('big5', $people[$_][0]) . (' ' x (10 - length encode('big5', $people[$_][0]))), $_ + 1] }
    0 .. $#people;
my @sorted = sort { $a->[0] cmp $b->[0] } @keys;
my @order = map { $_->[1] } @sorted;

sub write_file {
    my ($name, $bytes) = @_;
    open my $out, '>:raw', $name or die "$name: $!";
    print $out $bytes;
    close $out or die "$name: $!";
}

# dBASE: records in the leaves only; an inner block has n keys and n + 1 children.
sub ndx {
    my ($cycle) = @_;
    my $entry = 20;    # child, record, 10-byte key, rounded to 4
    my $block = sub {
        my ($count, @entries) = @_;
        my $bytes = pack('V', $count) . join('', map { pack('VVa12', @$_) } @entries);
        return $bytes . ("\0" x (512 - length $bytes));
    };
    my @leaves = ([@sorted[0 .. 2]], [@sorted[3 .. 5]], [@sorted[6 .. $#sorted]]);
    my @blocks;
    for my $leaf (@leaves) {
        my @entries = map { [0, $_->[1], $_->[0]] } @$leaf;
        push @entries, [$cycle ? 1 : 0, 0, ''] if $cycle && @blocks == 1;    # back to the root
        push @blocks, $block->(scalar @$leaf, @entries);
    }
    my $root = $block->(2, [2, 0, $leaves[0][-1][0]], [3, 0, $leaves[1][-1][0]], [4, 0, '']);
    my $header = pack('VV', 1, 5) . ("\0" x 4) . pack('vvvv', 10, 25, 0, $entry) . ("\0" x 3) . pack('c', 0) . 'NAME';
    return $header . ("\0" x (512 - length $header)) . $root . join('', @blocks);
}

# Clipper: an entry's subtree holds the smaller keys; the entry after the last carries only the rightmost child.
sub ntx {
    my ($cycle) = @_;
    my $max = 4;
    my $page = sub {
        my @entries = @_;    # [child, record, key]; the last is the rightmost child
        my $count = @entries - 1;
        my $first = 2 + 2 * ($max + 1);
        my @offsets = map { $first + 18 * $_ } 0 .. $max;
        my $bytes = pack('v', $count) . pack('v*', @offsets);
        $bytes .= join('', map { pack('VVa10', @$_) } @entries);
        return $bytes . ("\0" x (1024 - length $bytes));
    };
    my $leaf = sub { return $page->((map { [0, $_->[1], $_->[0]] } @_), [0, 0, '']) };
    my @pages = ($leaf->(@sorted[0, 1]), $leaf->(@sorted[3, 4]), $leaf->(@sorted[6 .. $#sorted]));
    my $root = $page->([2048, $sorted[2][1], $sorted[2][0]], [3072, $sorted[5][1], $sorted[5][0]], [4096, 0, '']);
    if ($cycle) {    # the middle leaf's first entry points back to the root
        substr($pages[1], 2 + 2 * ($max + 1), 4) = pack('V', 1024);
    }
    my $header = pack('vvVVvvvvv', 6, 1, 1024, 0, 18, 10, 0, $max, 2) . pack('a256c', 'name', 0);
    return $header . ("\0" x (1024 - length $header)) . $root . join('', @pages);
}

write_file('t.ndx', ndx(0));
write_file('t.ntx', ntx(0));
write_file('cycle.ndx', ndx(1));
write_file('cycle.ntx', ntx(1));

# What the independent reader makes of them.
my $check = XBase->new('t.dbf') or die XBase->errstr;
my @records;
for my $k (0 .. $check->last_record) {
    my ($deletedMark, @values) = $check->get_record($k);
    push @records, join("\t", $k + 1, $deletedMark ? '*' : ' ', @values);
}
my %orders;
for my $name ('t.ndx', 't.ntx') {
    my $index = XBase::Index->new($name, dbf => $check) or die XBase::Index->errstr;
    $index->prepare_select;
    my @found;
    while (my ($key, $recordNo) = $index->fetch) { push @found, $recordNo }
    die "$name reads as @found, not as @order\n" unless "@found" eq "@order";
    $orders{$name} = "@found";
}
write_file('expected.txt', join("\n", "ndx\t$orders{'t.ndx'}", "ntx\t$orders{'t.ntx'}", @records) . "\n");
