<?xml version="1.0" encoding="UTF-8"?>
<!-- Tree HTML view of a build log: action lists and actions as nested, foldable entries.
     Parameters ("1" or "0" unless said otherwise): ErrorsOnly, IncludeOutput, IncludeActionRunTime,
     IncludeActionStartTime, IncludeActionEndTime, IncludeActionType, IncludeHeading, IncludeSummary,
     LineNumbers, IncludeSearch; Theme is "Dark" or "Light" (Light when not given). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes" doctype-system="about:legacy-compat"/>

  <xsl:param name="ErrorsOnly" select="'0'"/>
  <xsl:param name="IncludeOutput" select="'1'"/>
  <xsl:param name="IncludeActionRunTime" select="'1'"/>
  <xsl:param name="IncludeActionStartTime" select="'0'"/>
  <xsl:param name="IncludeActionEndTime" select="'0'"/>
  <xsl:param name="IncludeActionType" select="'0'"/>
  <xsl:param name="IncludeHeading" select="'1'"/>
  <xsl:param name="IncludeSummary" select="'1'"/>
  <xsl:param name="LineNumbers" select="'1'"/>
  <xsl:param name="IncludeSearch" select="'1'"/>
  <xsl:param name="Theme" select="'Light'"/>

  <!-- yyyymmddhhnnss as yyyy-mm-dd hh:nn:ss -->
  <xsl:template name="datetime">
    <xsl:param name="v"/>
    <xsl:value-of select="concat(substring($v,1,4),'-',substring($v,5,2),'-',substring($v,7,2),' ',substring($v,9,2),':',substring($v,11,2),':',substring($v,13,2))"/>
  </xsl:template>
  <!-- a run time (a date-time after 1899-12-30) as hh:nn:ss, days added to the hours -->
  <xsl:template name="duration">
    <xsl:param name="v"/>
    <xsl:variable name="days" select="number(substring($v,7,2)) - 30 + (number(substring($v,5,2)) - 12) * 31"/>
    <xsl:choose>
      <xsl:when test="substring($v,1,8) = '18991230' or $days &lt; 0">
        <xsl:value-of select="concat(substring($v,9,2),':',substring($v,11,2),':',substring($v,13,2))"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="concat(format-number(number(substring($v,9,2)) + 24 * $days, '00'),':',substring($v,11,2),':',substring($v,13,2))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="style">
    <style>
      body { font-family: sans-serif; margin: 1em; }
      body.dark { background: #1e1f22; color: #d8d8d8; }
      body.light { background: #ffffff; color: #202020; }
      table.log { border-collapse: collapse; width: 100%; }
      table.log td, table.log th { padding: 2px 6px; vertical-align: top; text-align: left; }
      tr.list td { font-weight: bold; border-top: 1px solid #888; }
      .status-6 .status, .failed { color: #d33; }
      .status-7 .status { color: #c80; }
      .status-4 .status, .status-9 .status { color: #888; }
      pre.messages { margin: 2px 0 4px 2em; white-space: pre-wrap; }
      .msg-1 { color: #2a2; } .msg-2 { color: #c80; } .msg-3 { color: #d33; } .msg-4 { color: #888; }
      .lineno { display: inline-block; min-width: 3em; color: #888; user-select: none; }
      .group { margin-left: 1em; border-left: 2px solid #888; padding-left: 4px; }
      .grouptitle { font-weight: bold; }
      .hidden { display: none; }
      details { margin-left: 1.2em; }
      summary .status, summary .times { margin-left: 1em; font-size: 90%; }
      summary .times { color: #888; }
    </style>
  </xsl:template>

  <xsl:template name="search">
    <xsl:if test="$IncludeSearch = '1'">
      <div class="search">
        <label>Search: <input type="text" id="kwsearch" oninput="kwFilter(this.value)"/></label>
      </div>
      <script>
        function kwFilter(text) {
          text = text.toLowerCase();
          var rows = document.querySelectorAll('[data-search]');
          for (var i = 0; i &lt; rows.length; i++) {
            var hit = text === '' || rows[i].textContent.toLowerCase().indexOf(text) &gt;= 0;
            rows[i].classList.toggle('hidden', !hit);
          }
        }
      </script>
    </xsl:if>
  </xsl:template>

  <xsl:template match="/">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Build log <xsl:value-of select="kw6log/@projectname"/></title>
        <xsl:call-template name="style"/>
      </head>
      <body>
        <xsl:attribute name="class">
          <xsl:choose>
            <xsl:when test="$Theme = 'Dark'">dark</xsl:when>
            <xsl:otherwise>light</xsl:otherwise>
          </xsl:choose>
        </xsl:attribute>
        <xsl:apply-templates select="kw6log"/>
        <xsl:if test="not(kw6log)"><xsl:apply-templates select="*"/></xsl:if>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="kw6log">
    <xsl:if test="$IncludeHeading = '1'">
      <h1 class="heading"><xsl:value-of select="@projectname"/></h1>
      <p class="info">
        <xsl:value-of select="@filename"/> on <xsl:value-of select="@computerName"/> (<xsl:value-of select="@ipAddress"/>),
        started <xsl:call-template name="datetime"><xsl:with-param name="v" select="@starttime"/></xsl:call-template>,
        elapsed <xsl:value-of select="@elapsedtime"/>:
        <xsl:choose><xsl:when test="@result = '1'">Build succeeded</xsl:when><xsl:otherwise><span class="failed">Build failed</span></xsl:otherwise></xsl:choose>
      </p>
    </xsl:if>
    <xsl:if test="$IncludeSummary = '1'">
      <div class="summary">
        <h2>Summary</h2>
        <p>Actions: <xsl:value-of select="count(.//action)"/>,
          failed: <xsl:value-of select="count(.//action[@status = 6])"/>,
          errors ignored: <xsl:value-of select="count(.//action[@status = 7])"/>,
          skipped: <xsl:value-of select="count(.//action[@status = 4 or @status = 9])"/></p>
      </div>
    </xsl:if>
    <xsl:call-template name="search"/>
    <div class="tree"><xsl:apply-templates select="actionlist|action"/></div>
  </xsl:template>

  <xsl:template match="actionlist">
    <xsl:if test="$ErrorsOnly != '1' or .//action[@status = 6 or @status = 7]">
      <details open="open" class="list" data-search="1">
        <summary>
          <xsl:text>Action list: </xsl:text><xsl:value-of select="@name"/>
          <xsl:if test="@result = '0'"><span class="failed"> (failed)</span></xsl:if>
        </summary>
        <xsl:apply-templates select="actionlist|action"/>
      </details>
    </xsl:if>
  </xsl:template>

  <xsl:template match="action">
    <xsl:variable name="failed" select="@status = 6 or @status = 7"/>
    <xsl:choose>
      <xsl:when test="$ErrorsOnly != '1' or $failed">
        <details data-search="1">
          <xsl:attribute name="class">action status-<xsl:value-of select="@status"/></xsl:attribute>
          <xsl:if test="$failed or .//action[@status = 6]"><xsl:attribute name="open">open</xsl:attribute></xsl:if>
          <summary>
            <span class="name"><xsl:value-of select="@name"/></span>
            <span class="status"><xsl:value-of select="@statusText"/></span>
            <span class="times">
              <xsl:if test="$IncludeActionType = '1' and @actiontype"> <xsl:value-of select="@actiontype"/></xsl:if>
              <xsl:if test="$IncludeActionStartTime = '1' and @starttime"> start <xsl:call-template name="datetime"><xsl:with-param name="v" select="@starttime"/></xsl:call-template></xsl:if>
              <xsl:if test="$IncludeActionEndTime = '1' and @endtime"> end <xsl:call-template name="datetime"><xsl:with-param name="v" select="@endtime"/></xsl:call-template></xsl:if>
              <xsl:if test="$IncludeActionRunTime = '1' and @runtime"> run time <xsl:call-template name="duration"><xsl:with-param name="v" select="@runtime"/></xsl:call-template></xsl:if>
            </span>
          </summary>
          <xsl:if test="$IncludeOutput = '1' and (message|messagegroup)">
            <pre class="messages"><xsl:apply-templates select="message|messagegroup"/></pre>
          </xsl:if>
          <xsl:apply-templates select="action|actionlist"/>
        </details>
      </xsl:when>
      <xsl:otherwise><xsl:apply-templates select="action|actionlist"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="messagegroup">
    <div class="group">
      <div class="grouptitle"><xsl:value-of select="@title"/></div>
      <xsl:apply-templates select="message|messagegroup"/>
    </div>
  </xsl:template>

  <xsl:template match="message">
    <div>
      <xsl:attribute name="class">msg msg-<xsl:value-of select="@status"/></xsl:attribute>
      <xsl:call-template name="lines">
        <xsl:with-param name="text" select="translate(string(.), '&#13;', '')"/>
        <xsl:with-param name="n" select="1"/>
      </xsl:call-template>
    </div>
  </xsl:template>

  <!-- One line of output per line break, numbered when asked. -->
  <xsl:template name="lines">
    <xsl:param name="text"/>
    <xsl:param name="n"/>
    <xsl:variable name="line">
      <xsl:choose>
        <xsl:when test="contains($text, '&#10;')"><xsl:value-of select="substring-before($text, '&#10;')"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <div class="line">
      <xsl:if test="$LineNumbers = '1'"><span class="lineno"><xsl:value-of select="$n"/></span></xsl:if>
      <xsl:value-of select="$line"/>
    </div>
    <xsl:if test="contains($text, '&#10;')">
      <xsl:call-template name="lines">
        <xsl:with-param name="text" select="substring-after($text, '&#10;')"/>
        <xsl:with-param name="n" select="$n + 1"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
